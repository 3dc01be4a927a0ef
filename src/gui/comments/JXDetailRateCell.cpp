/*
 * Shows the user's rating as a row of stars under a heading, and opens the rate-and-comment screen
 * when an unlocked row is rated. A rating above zero locks the stars; zero leaves them open. The
 * stars call didRateStar once their lighting has run, and the screen gets the film id and comments
 * the row holds at that moment, so both must be set before the user rates.
 */
#include "gui/comments/JXDetailRateCell.h"

#include "gui/comments/JXCommendViewController.h"
#include "gui/comments/JXCommentText.h"

#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/screens/BaseViewController.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

JXDetailRateCell::JXDetailRateCell(const AppSeams &seams, QWidget *parent)
    : QWidget(parent)
    , m_seams(seams)
    , m_shell(seams.shell)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(6);
    m_labelHeader = new QLabel(this);
    m_labelHeader->setTextFormat(Qt::PlainText);
    m_labelHeader->setAlignment(Qt::AlignCenter);
    m_labelHeader->setFont(JXFontFormat::bodyBoldFont());
    JXStyleSheet::setLook(m_labelHeader, "whiteText");
    column->addWidget(m_labelHeader);
    m_rateView = JXBaseView::drawJXView<JXRateView>(m_seams, this);
    m_rateView->setFixedHeight(38);
    m_rateView->setDelegate(this);
    column->addWidget(m_rateView);
    m_labelHeader->setText(JXCommentText::starText(0));
}

void JXDetailRateCell::setDataForRate(const std::optional<QString> &rating)
{
    if (!rating)
        return;
    const int stars = JXCommentText::clampedStars(*rating);
    QWidget *focus = QApplication::focusWidget();
    // Asked before the stars lose their focus policy, so it tells where the keyboard was when the
    // rating came.
    const bool focusInRow = focus && m_rateView->isAncestorOf(focus);
    // A "3" locks the row with three stars lit; a later "0" opens it again and clears them.
    m_locked = stars > 0;
    m_rateView->setUserInteractionEnabled(!m_locked);
    m_rateView->setAttribute(Qt::WA_TransparentForMouseEvents, m_locked);
    m_labelHeader->setText(JXCommentText::starText(stars));
    m_rateView->setRateStar(stars);
    // A locked star takes no key: the keyboard goes on to the next stop, as it does
    // from a control that gets disabled.
    if (m_locked && focusInRow) {
        if (QWidget *next = KeyboardFocus::nextReachable(window(), focus, true, m_rateView))
            next->setFocus(KeyboardFocus::shows(focus) ? Qt::TabFocusReason : Qt::OtherFocusReason);
    }
}

void JXDetailRateCell::didRateStar(int stars)
{
    // The screen the row sits on hosts the rate screen.
    QWidget *host = window();
    // The nearest such ancestor is taken; with none, the top-level window is the host.
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<BaseViewController *>(up)) {
            host = up;
            break;
        }
    }
    auto *screen = new JXCommendViewController(m_seams);
    screen->setListComments(m_listComment);
    screen->setNumberOfStar(stars);
    screen->setFilmId(m_filmId);
    m_commend = screen;
    screen->presentOver(host);
    // The row takes taps again once the screen is up; a confirmed rating locks it.
    if (!m_locked) {
        // The stars stop taking presses when one is accepted and do not start again by themselves,
        // so without this the row would stay dead after the first rating.
        m_rateView->setRateStar(0);
        m_rateView->setUserInteractionEnabled(true);
    }
}

void JXDetailRateCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), JXColor::backgroundColor());
}
