#include "gui/player/JXPlayerQualityView.h"

#include "core/base/LocalizationSystem.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXMetrics.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

int JXPlayerQualityView::textMargin(const QWidget *list)
{
    // The style keeps this much beside an item's text before it elides it.
    return list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
}

JXPlayerQualityView::JXPlayerQualityView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("playerPicker"));
    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("playerPickerBox"));
    JXStyleSheet::setLook(m_box, "playerPickerBox");
    m_box->setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(m_box);
    layout->setContentsMargins(kBoxMargin, kBoxMargin, kBoxMargin, kBoxMargin);
    m_list = new QListWidget(m_box);
    // The keyboard's too: the arrows move along the rows, Return or Space chooses.
    m_list->setFocusPolicy(Qt::StrongFocus);
    m_list->installEventFilter(this);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setTextElideMode(Qt::ElideRight);
    layout->addWidget(m_list);
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { chooseRow(m_list->row(item)); });
    if (parent)
        setGeometry(parent->rect());
    hide();
}

void JXPlayerQualityView::setRows(const QJsonArray &rows)
{
    m_rows = rows; // our own copy
    if (m_selected >= m_rows.size())
        m_selected = 0;
    fill();
}

void JXPlayerQualityView::reloadView()
{
    m_selected = 0;
    fill();
}

void JXPlayerQualityView::fill()
{
    m_list->clear();
    for (int row = 0; row < m_rows.size(); ++row) {
        auto *item = new QListWidgetItem(titleForIndex(row), m_list);
        item->setSizeHint(QSize(0, kRowHeight));
        item->setTextAlignment(Qt::AlignCenter);
        // The chosen row is ringed in the accent colour.
        item->setForeground(row == m_selected ? JXColor::orangeColor() : JXColor::whiteColor());
        QFont font = item->font();
        font.setBold(row == m_selected);
        item->setFont(font);
        item->setData(Qt::UserRole, row == m_selected);
    }
    m_list->setCurrentRow(m_selected);
    fitBox();
}

// The box holds its rows whole: as wide as the longest title (within the picker),
// as high as its rows up to six. Rows that all show get no scroll bar, so the wheel
// has nothing to move.
void JXPlayerQualityView::fitBox()
{
    m_box->ensurePolished(); // the list's frame comes from the style sheet
    m_list->ensurePolished();
    const bool scrolls = m_rows.size() > kMaxRowsShown;
    m_list->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    int widest = 0;
    for (int row = 0; row < m_list->count(); ++row) {
        const QListWidgetItem *item = m_list->item(row);
        // The row's bold over the list's font (the style sheet's size).
        const QFont font = item->font().resolve(m_list->font());
        widest = qMax(widest, QFontMetrics(font).horizontalAdvance(item->text()));
    }
    const int margins = 2 * kBoxMargin + 2 * m_list->frameWidth();
    const int barWidth = scrolls ? m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    const int wanted
        = widest + 2 * (kRowPadding + kRingWidth + textMargin(m_list)) + margins + barWidth;
    const int room = parentWidget() ? parentWidget()->width() - 8 : wanted;
    const int rows = qMin(int(m_rows.size()), kMaxRowsShown);
    m_box->resize(qMax(kBoxWidth, qMin(wanted, room)), rows * kRowHeight + margins);
}

void JXPlayerQualityView::showOnPosition(const QPoint &centre)
{
    // Under the button, kept inside the picker.
    const int x = qBound(4, centre.x() - m_box->width() / 2, qMax(4, width() - m_box->width() - 4));
    int y = centre.y() + 24;
    if (y + m_box->height() > height() - 4)
        y = qMax(4, centre.y() - 24 - m_box->height());
    m_box->move(x, y);
}

QString JXPlayerQualityView::titleForIndex(int row) const
{
    const QJsonObject entry = m_rows.at(row).toObject();
    if (entry.contains(QStringLiteral("quality")))
        return entry.value(QStringLiteral("quality")).toVariant().toString();
    return entry.isEmpty() ? QString() : entry.begin().key();
}

void JXPlayerQualityView::chooseRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_selected = row;
    fill();
    didSelectRow(row);
}

void JXPlayerQualityView::didSelectRow(int row)
{
    Q_EMIT didSelect(m_rows.at(row).toObject());
    Q_EMIT hiddenHandle(true);
}

bool JXPlayerQualityView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            chooseRow(m_list->currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool JXPlayerQualityView::goBack()
{
    Q_EMIT hiddenHandle(true);
    hide(); // closed even when nobody listens
    return true;
}

void JXPlayerQualityView::mousePressEvent(QMouseEvent *event)
{
    if (!m_box->geometry().contains(event->position().toPoint()))
        Q_EMIT hiddenHandle(true);
}

QString JXPlayerSubtitleLanguageView::titleForIndex(int row) const
{
    // The choices' titles are keys (the Vietnamese and English subtitles).
    const QString title = m_rows.at(row).toObject().value(QStringLiteral("title")).toString();
    return JXLocalizedString(title);
}

void JXPlayerSubtitleLanguageView::didSelectRow(int row)
{
    Q_EMIT didSelect(m_rows.at(row).toObject());
}

QString JXPlayerSeverView::titleForIndex(int row) const
{
    return QStringLiteral("%1 %2").arg(JXLocalizedString(QStringLiteral("Server"))).arg(row + 1);
}

void JXPlayerSeverView::didSelectRow(int row)
{
    Q_EMIT didSelect(m_rows.at(row).toObject());
}
