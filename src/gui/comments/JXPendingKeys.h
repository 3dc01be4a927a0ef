#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QKeyEvent;
class QWidget;

// Keys typed into a window while the box they are meant for is on its way (the
// comment bar opens a moment after its prompt is pressed): held from now, in
// order, and typed into the box once it is there. Nothing typed meanwhile reaches
// what the box will cover; keys still held when this goes are dropped.
class JXPendingKeys : public QObject
{
    Q_OBJECT
public:
    explicit JXPendingKeys(QWidget *window, QObject *parent = nullptr);
    ~JXPendingKeys() override;

    // A key that already reached a widget of the window, held as if typed now.
    void hold(const QKeyEvent &event);
    // Stops holding and types the held keys, in order, into the box (or into
    // whatever of its window they move the focus to).
    void deliverTo(QWidget *box);
    qsizetype heldCount() const { return qsizetype(m_keys.size()); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isOfWindow(QObject *receiver) const;

    QPointer<QWidget> m_window;
    std::vector<std::unique_ptr<QKeyEvent>> m_keys;
    bool m_holding = true;
};
