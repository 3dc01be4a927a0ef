#include "gui/comments/JXTextBudget.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QValidator>

#include <limits>
#include <utility>

namespace {

// The bytes of the code point starting at text[at], and how many units it takes.
std::pair<int, int> codePointAt(QStringView text, qsizetype at)
{
    const char16_t unit = text[at].unicode();
    if (unit < 0x80)
        return { 1, 1 };
    if (unit < 0x800)
        return { 2, 1 };
    if (QChar::isHighSurrogate(unit) && at + 1 < text.size()
        && QChar::isLowSurrogate(text[at + 1].unicode()))
        return { 4, 2 };
    return { 3, 1 }; // a lone surrogate is written as a replacement at most this long
}

// A one-line box's text kept in its budget. The box's maximum length (in units, never
// more than bytes) has already cut whatever came in to about the limit; this cuts the
// part that came in to what fits, the text around it kept.
class BudgetValidator : public QValidator
{
public:
    BudgetValidator(JXTextBudget *budget, QLineEdit *box)
        : QValidator(box)
        , m_budget(budget)
        , m_box(box)
        , m_last(box->text())
    {
    }

    State validate(QString &input, int &pos) const override
    {
        const qsizetype room = m_budget ? m_budget->roomFor(m_box) : JXTextBudget::utf8Size(input);
        if (JXTextBudget::utf8Size(input) > room) {
            // What came in lies between the part both texts start with and the part
            // both end with.
            const qsizetype most = qMin(m_last.size(), input.size());
            qsizetype head = 0;
            while (head < most && m_last.at(head) == input.at(head))
                ++head;
            qsizetype tail = 0;
            while (tail < most - head
                   && m_last.at(m_last.size() - 1 - tail) == input.at(input.size() - 1 - tail))
                ++tail;
            if (head > 0 && input.at(head - 1).isHighSurrogate())
                --head;
            if (tail > 0 && input.at(input.size() - tail).isLowSurrogate())
                --tail;
            const QStringView before = QStringView(input).left(head);
            const QStringView after = QStringView(input).right(tail);
            const QStringView added = QStringView(input).mid(head, input.size() - head - tail);
            const qsizetype kept = JXTextBudget::utf8Size(before) + JXTextBudget::utf8Size(after);
            const qsizetype fits
                = JXTextBudget::fittingLength(added, qMax<qsizetype>(0, room - kept));
            QString cut;
            cut.reserve(before.size() + fits + after.size());
            cut.append(before).append(added.left(fits)).append(after);
            if (kept > room) // the text around it alone is too much: the end goes too
                cut.truncate(JXTextBudget::fittingLength(cut, room));
            input = cut;
            pos = int(qMin<qsizetype>(head + fits, input.size()));
            if (m_budget)
                m_budget->noteRefusal();
        }
        m_last = input;
        return Acceptable;
    }

private:
    QPointer<JXTextBudget> m_budget;
    QLineEdit *m_box;
    mutable QString m_last; // the box's text as last taken
};

qsizetype boxBytes(const QObject *box)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(box))
        return JXTextBudget::utf8Size(line->text());
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(box))
        return JXTextBudget::utf8Size(plain->toPlainText());
    return 0;
}

} // namespace

JXTextBudget::JXTextBudget(qsizetype maxBytes, std::function<void()> refused, QObject *parent)
    : QObject(parent)
    , m_maxBytes(maxBytes)
    , m_refused(std::move(refused))
{
}

qsizetype JXTextBudget::utf8Size(QStringView text)
{
    qsizetype bytes = 0;
    for (qsizetype at = 0; at < text.size();) {
        const auto [size, units] = codePointAt(text, at);
        bytes += size;
        at += units;
    }
    return bytes;
}

qsizetype JXTextBudget::fittingLength(QStringView text, qsizetype bytes)
{
    qsizetype used = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        const auto [size, units] = codePointAt(text, at);
        if (used + size > bytes)
            break;
        used += size;
        at += units;
    }
    return at;
}

bool JXTextBudget::isTyping(const QString &text)
{
    if (text.isEmpty())
        return false;
    const char32_t first = text.size() > 1 && text.at(0).isHighSurrogate()
        ? QChar::surrogateToUcs4(text.at(0), text.at(1))
        : text.at(0).unicode();
    return QChar::isPrint(first);
}

qsizetype JXTextBudget::usedBytes() const
{
    qsizetype used = 0;
    for (const QPointer<QObject> &box : m_boxes)
        used += boxBytes(box);
    return used;
}

qsizetype JXTextBudget::roomFor(const QObject *box) const
{
    qsizetype others = 0;
    for (const QPointer<QObject> &other : m_boxes) {
        if (other != box)
            others += boxBytes(other);
    }
    return qMax<qsizetype>(0, m_maxBytes - others);
}

void JXTextBudget::watch(QLineEdit *box)
{
    m_boxes.append(box);
    // The box cuts what comes in to its maximum length before inserting it, and a
    // unit is at least a byte: the validator then has at most the limit to cut (one
    // unit past it, so that a cut is told). The length is set once: setting it sets
    // the text again.
    if (box->maxLength() > m_maxBytes + 1)
        box->setMaxLength(int(m_maxBytes + 1));
    box->setValidator(new BudgetValidator(this, box));
    connect(box, &QLineEdit::textChanged, this, &JXTextBudget::followChange);
    followChange();
}

void JXTextBudget::watch(QPlainTextEdit *box)
{
    m_boxes.append(box);
    if (auto *edit = qobject_cast<JXBudgetTextEdit *>(box))
        edit->setBudget(this);
    connect(box, &QPlainTextEdit::textChanged, this, &JXTextBudget::followChange);
    followChange();
}

void JXTextBudget::followChange()
{
    // Text taken out makes room: the next refusal is told again.
    const qsizetype used = usedBytes();
    if (used < m_lastUsed)
        m_told = false;
    m_lastUsed = used;
}

void JXTextBudget::noteRefusal()
{
    if (std::exchange(m_told, true))
        return;
    if (m_refused)
        m_refused();
}

JXBudgetTextEdit::JXBudgetTextEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
}

qsizetype JXBudgetTextEdit::roomNow() const
{
    if (!m_budget)
        return std::numeric_limits<qsizetype>::max();
    const qsizetype replaced = JXTextBudget::utf8Size(textCursor().selection().toPlainText());
    const qsizetype own = JXTextBudget::utf8Size(toPlainText());
    return m_budget->roomFor(this) - (own - replaced);
}

QString JXBudgetTextEdit::fitting(const QString &text)
{
    if (!m_budget)
        return text;
    const qsizetype fits = JXTextBudget::fittingLength(text, qMax<qsizetype>(0, roomNow()));
    if (fits == text.size())
        return text;
    m_budget->noteRefusal();
    return text.left(fits);
}

void JXBudgetTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (!m_budget || !source || !source->hasText())
        return QPlainTextEdit::insertFromMimeData(source);
    const QString cut = fitting(source->text());
    if (cut.isEmpty() && !textCursor().hasSelection())
        return;
    QMimeData fitted;
    fitted.setText(cut);
    QPlainTextEdit::insertFromMimeData(&fitted);
}

void JXBudgetTextEdit::keyPressEvent(QKeyEvent *event)
{
    if (m_budget && !isReadOnly()) {
        // What the key would type: a line break, or its printable text.
        QString typed;
        const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            typed = command ? QString() : QStringLiteral("\n");
        else if (!command && JXTextBudget::isTyping(event->text()))
            typed = event->text();
        if (!typed.isEmpty() && JXTextBudget::utf8Size(typed) > roomNow()) {
            m_budget->noteRefusal();
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void JXBudgetTextEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (!m_budget || event->commitString().isEmpty())
        return QPlainTextEdit::inputMethodEvent(event);
    const QString cut = fitting(event->commitString());
    if (cut.size() == event->commitString().size())
        return QPlainTextEdit::inputMethodEvent(event);
    QInputMethodEvent fitted(event->preeditString(), event->attributes());
    fitted.setCommitString(cut, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&fitted);
}
