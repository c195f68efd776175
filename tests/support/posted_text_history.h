// Every text a widget shows, also the ones a worker posts in quick
// succession and replaces before a test looks: the widget's text is noted
// before each change posted to its host is carried out.
#pragma once

#include <QObject>
#include <QStringList>
#include <QWidget>

#include <functional>

class PostedTextHistory : public QObject {
public:
    PostedTextHistory(QWidget& host, std::function<QString()> readText);
    // The texts in order, without repeats of the same text in a row.
    QStringList texts();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void note();
    std::function<QString()> readText_;
    QStringList texts_;
};
