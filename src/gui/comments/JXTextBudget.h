#pragma once

#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>

#include <functional>

class QLineEdit;

// The most text one or more boxes hold together, counted as the service counts it
// (UTF-8 bytes). Text past it never goes in: a paste or a drop is cut before it is
// inserted, a key past it is refused, so a paste of millions of characters costs
// what the limit does. The first refusal calls refused(); the next ones are quiet
// until the boxes have had room again.
class JXTextBudget : public QObject
{
    Q_OBJECT
public:
    JXTextBudget(qsizetype maxBytes, std::function<void()> refused, QObject *parent = nullptr);

    qsizetype maxBytes() const { return m_maxBytes; }
    // The boxes' text, in bytes.
    qsizetype usedBytes() const;
    // What a box may hold: the limit less what the other boxes hold.
    qsizetype roomFor(const QObject *box) const;

    // A one-line box: every way text comes in (keys, paste, drop, code) is cut.
    void watch(QLineEdit *box);
    // A JXBudgetTextEdit cuts on its own; the budget counts it.
    void watch(QPlainTextEdit *box);

    // A box gave up text past the limit.
    void noteRefusal();

    // The UTF-8 size of a text, as QString::toUtf8 makes it.
    static qsizetype utf8Size(QStringView text);
    // Whether a key's text is something it types (a printable character).
    static bool isTyping(const QString &text);
    // How much of the text's start (in UTF-16 units) fits in bytes, never ending
    // inside a surrogate pair; reads no further than it needs.
    static qsizetype fittingLength(QStringView text, qsizetype bytes);

private:
    void followChange();

    qsizetype m_maxBytes;
    std::function<void()> m_refused;
    QList<QPointer<QObject>> m_boxes;
    bool m_told = false;
    qsizetype m_lastUsed = 0;
};

// A plain-text box that takes text only as far as its budget has room.
class JXBudgetTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit JXBudgetTextEdit(QWidget *parent = nullptr);
    void setBudget(JXTextBudget *budget) { m_budget = budget; }

protected:
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    // The room for text typed or pasted now, over the selection it replaces.
    qsizetype roomNow() const;
    // The part of the text that fits (all when no budget), noting a cut.
    QString fitting(const QString &text);

    QPointer<JXTextBudget> m_budget;
};
