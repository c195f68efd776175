// The one way to run a dialog modally. Production code calls runModal()
// instead of QDialog::exec(), so tests can answer dialogs without a person:
// they queue responders, and each modal run takes the next one.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>

#include "resource_ids.h"

namespace kweave::ui {

using res::IDCANCEL;
using res::IDOK;

// Runs the dialog modally and returns its result: IDOK (1), IDCANCEL (2) or
// whatever the dialog passed to done(). Qt's "rejected" (0, the close box or
// Escape through QDialog::reject) reads as IDCANCEL.
//
// With a responder queued, the dialog is still run by its own event loop,
// and the next responder is called from inside it with the live, shown
// dialog. The responder may type, click, and open further dialogs (they take
// the following responders). If the dialog is still open when the responder
// returns, the dialog is ended with the responder's return value.
int runModal(QDialog& dialog);

using ModalResponder = std::function<int(QDialog& dialog)>;

// Queues a responder for a later modal run.
void pushModalResponder(ModalResponder responder);

// Test helper that owns the responder queue for its lifetime. While a script
// is alive, a modal run that finds no responder left is not shown: it
// returns IDCANCEL at once and is counted as unanswered, so a test fails
// instead of hanging. The destructor drops unused responders.
class ModalScript {
public:
    ModalScript();
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // Queues a responder; returns *this so answers chain.
    ModalScript& then(ModalResponder responder);
    // Convenience responders: end the dialog with a fixed result.
    ModalScript& thenAccept();
    ModalScript& thenCancel();

    // Responders not taken yet.
    size_t remaining() const;
    // Modal runs that found the queue empty.
    int unanswered() const;
    // Window titles of every scripted modal run so far, as shown once the
    // dialog was open (an unanswered run records the title it was given).
    QStringList titles() const;
};

}  // namespace kweave::ui
