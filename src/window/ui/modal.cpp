/*
 * Implements the modal seam on one process-wide ScriptState reached through state(), which holds
 * the responder queue, the number of live ModalScript objects, the unanswered count and the
 * recorded titles. runModal runs the dialog under the next queued responder if there is one. With
 * no responder but a script alive, it skips showing the dialog. Otherwise it is a plain exec().
 * The first ModalScript to come alive resets the shared state, and the last one to go drops unused
 * responders.
 */
#include "modal.h"

#include <QPointer>
#include <QTimer>

#include <deque>
#include <utility>

namespace kweave::ui {
namespace {

struct ScriptState {
    std::deque<ModalResponder> responders;
    int scripts = 0;  // live ModalScript objects
    int unanswered = 0;
    QStringList titles;
};

ScriptState& state() {
    static ScriptState s;
    return s;
}

// Only Qt's Rejected (0) is mapped; any other code passes through, so Accepted (1) reads as IDOK.
int normalisedResult(int result) { return result == QDialog::Rejected ? IDCANCEL : result; }

// Runs the dialog's own loop and calls the responder from inside it.
int runWithResponder(QDialog& dialog, ModalResponder responder) {
    QPointer<QDialog> guard(&dialog);
    // A zero-delay shot runs once exec() has started the dialog's loop, so the responder sees the
    // shown dialog. The guard covers a dialog destroyed meanwhile.
    QTimer::singleShot(0, &dialog, [guard, responder = std::move(responder)]() {
        if (!guard) return;
        // The title as shown: dialogs set their caption while they open.
        state().titles.append(guard->windowTitle());
        const int answer = responder(*guard);
        // The responder may already have closed the dialog itself; then its return value is not
        // used.
        if (guard && guard->isVisible()) guard->done(answer);
    });
    return normalisedResult(dialog.exec());
}

}  // namespace

int runModal(QDialog& dialog) {
    ScriptState& s = state();
    if (!s.responders.empty()) {
        // Popped before the run, so dialogs the responder opens take the following responders.
        ModalResponder responder = std::move(s.responders.front());
        s.responders.pop_front();
        return runWithResponder(dialog, std::move(responder));
    }
    if (s.scripts > 0) {
        s.titles.append(dialog.windowTitle());
        ++s.unanswered;
        // Set so a caller reading dialog.result() also sees a rejection.
        dialog.setResult(QDialog::Rejected);
        return IDCANCEL;
    }
    return normalisedResult(dialog.exec());
}

void pushModalResponder(ModalResponder responder) { state().responders.push_back(std::move(responder)); }

ModalScript::ModalScript() {
    ScriptState& s = state();
    // Only the first of nested scripts resets; an inner script shares the outer one's queue and
    // counts.
    if (s.scripts++ == 0) {
        s.responders.clear();
        s.unanswered = 0;
        s.titles.clear();
    }
}

ModalScript::~ModalScript() {
    ScriptState& s = state();
    if (--s.scripts == 0) s.responders.clear();
}

ModalScript& ModalScript::then(ModalResponder responder) {
    pushModalResponder(std::move(responder));
    return *this;
}

ModalScript& ModalScript::thenAccept() {
    return then([](QDialog&) { return IDOK; });
}

ModalScript& ModalScript::thenCancel() {
    return then([](QDialog&) { return IDCANCEL; });
}

size_t ModalScript::remaining() const { return state().responders.size(); }

int ModalScript::unanswered() const { return state().unanswered; }

QStringList ModalScript::titles() const { return state().titles; }

}  // namespace kweave::ui
