#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the log while it lives and puts the previous message handler back when it
// goes, also when a check leaves the test early. Messages other than debug still reach
// the previous handler unless told otherwise. One capture at a time.
class LogCapture
{
public:
    enum class Forward { Yes, No };

    explicit LogCapture(Forward forward = Forward::Yes);
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // The messages, in order.
    QStringList lines() const;
    // The messages with their category in front ("vod.api message").
    QStringList linesWithCategory() const;
    // Whether a captured line contains the text.
    bool contains(const QString &text) const;
    void clear();

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);

    mutable QMutex m_mutex;
    QStringList m_lines;
    QStringList m_categories;
    Forward m_forward;
    QtMessageHandler m_previous = nullptr;
};
