#include "name_byte_limit.h"

#include <QApplication>
#include <QLineEdit>
#include <QValidator>

#include <algorithm>

#include "devicelink.h"

namespace kweave::setup {
namespace {

// Refuses any change that makes the text longer than the field. A text put
// in by the page itself may be longer (a name read from a device whose bytes
// are broken shows each broken byte as a three-byte replacement character):
// the operator can still shorten it, only not lengthen it.
class NameBytesValidator : public QValidator {
public:
    NameBytesValidator(QLineEdit& edit) : QValidator(&edit) {
        allowance_ = std::max(kDeviceNameSize, static_cast<int>(edit.text().toUtf8().size()));
        connect(&edit, &QLineEdit::textChanged, this, [this](const QString& text) {
            allowance_ = std::max(kDeviceNameSize, static_cast<int>(text.toUtf8().size()));
        });
    }

    State validate(QString& input, int&) const override {
        return input.toUtf8().size() <= allowance_ ? Acceptable : Invalid;
    }

private:
    int allowance_ = kDeviceNameSize;
};

}  // namespace

void limitToNameField(QLineEdit& edit) {
    edit.setValidator(new NameBytesValidator(edit));
    QObject::connect(&edit, &QLineEdit::inputRejected, &edit, [] { QApplication::beep(); });
}

}  // namespace kweave::setup
