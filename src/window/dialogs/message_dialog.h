// What the one-button and the two-button message dialogs share: a caption
// and a message handed in before the modal run, shown in the enlarged font.
#pragma once

#include <QFont>
#include <QString>

#include "dialog.h"

class QLabel;

namespace kweave::dialogs {

class MessageDialog : public ui::Dialog {
    Q_OBJECT

public:
    void setCaption(const QString& text) { m_caption = text; }
    void setMessage(const QString& text) { m_message = text; }

protected:
    MessageDialog(int dialogId, int messageId, QWidget* parent);
    void onInitDialog() override;

private:
    QString m_caption;
    QFont m_font;
    QLabel* m_static;
    QString m_message;
};

}  // namespace kweave::dialogs
