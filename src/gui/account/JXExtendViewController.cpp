/*
 * Asks the service for its packages and shows one clickable row for each. viewDidLoad builds the
 * column and, for a logged-in user, starts the request; the accepted answer is turned into
 * m_items, and reloadRows draws the rows from that list. Items keep the raw values and row texts
 * are made at drawing time, so a language change redraws the rows without a new request.
 */
#include "gui/account/JXExtendViewController.h"

#include "core/account/JXUserObject.h"
#include "core/api/ApiAnswer.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationManager.h"
#include "core/model/JsonValue.h"
#include "gui/account/AccountRows.h"
#include "gui/account/JXShowLoginViewHelper.h"
#include "gui/ui/screens/JXNavigationBar.h"

#include <QJsonArray>
#include <QPointer>
#include <QVBoxLayout>

JXExtendObject JXExtendObject::extendObjectFromDict(const QJsonObject &dict)
{
    JXExtendObject item;
    // If "_id" is missing or is no object, toObject gives an empty object and the inner lookup an
    // undefined value, so no separate check is needed here.
    item.idExtend = JsonValue::textForm(
        dict.value(QLatin1String("_id")).toObject().value(QLatin1String("$id")));
    item.amount = JsonValue::textForm(dict.value(QLatin1String("amount")));
    item.totalDay = JsonValue::textForm(dict.value(QLatin1String("total_day")));
    return item;
}

JXExtendViewController::JXExtendViewController(const AppSeams &seams, QWidget *parent)
    : JXBaseViewController(parent)
    , m_seams(seams)
{
    setScreenName(QStringLiteral("Choose Payment View"));
    loadViewIfNeeded();
}

void JXExtendViewController::setCustomNavigationBarInViewController(QWidget *controller)
{
    JXBaseViewController::setCustomNavigationBarInViewController(controller);
    JXNavigationBar *bar = navigationBar();
    bar->drawButtonLeftKind(JXNavigationBar::LeftKind::BackOrange);
    bar->drawButtonRightKind(JXNavigationBar::RightKind::None);
    bar->drawCenterViewWithKind(JXNavigationBar::CenterKind::Title);
    bar->title()->setText(JXLocalizedString(QStringLiteral("Step 1: Choose package")));
}

void JXExtendViewController::viewDidLoad()
{
    JXBaseViewController::viewDidLoad();
    m_column = AccountRows::screenColumn(this);
    // The stretch goes in before any row; reloadRows inserts above it, which keeps the rows at the
    // top.
    m_column->addStretch(1);
    if (m_seams.user.checkIsLogin())
        callAPIGetUserPakage();
    NotificationManager::registerWhenDidChangeLanguageOnServer(this, [this](const QVariant &) {
        navigationBar()->title()->setText(
            JXLocalizedString(QStringLiteral("Step 1: Choose package")));
        reloadRows();
    });
}

QString JXExtendViewController::coinText(const JXExtendObject &item)
{
    // With the untranslated pattern an amount of "50000" reads "50000 VND". An empty amount gives
    // empty text, so no bare currency appears.
    return item.amount.isEmpty() ? QString()
                                 : JXLocalizedString(QStringLiteral("%1 VND")).arg(item.amount);
}

QString JXExtendViewController::dateText(const JXExtendObject &item)
{
    // The two-argument arg fills both places in one pass, so a percent sign in the value is not
    // taken for a place marker. "30" gives "30 day" when the word is untranslated.
    return item.totalDay.isEmpty()
        ? QString()
        : QStringLiteral("%1 %2").arg(item.totalDay, JXLocalizedString(QStringLiteral("day")));
}

// Joined as "50000 VND|30 day"; the bar stays when either part is empty.
QStringList JXExtendViewController::rowTexts() const
{
    QStringList texts;
    for (const JXExtendObject &item : m_items)
        texts << coinText(item) + QLatin1Char('|') + dateText(item);
    return texts;
}

void JXExtendViewController::callAPIGetUserPakage()
{
    // The answer may arrive after the screen is gone. The guarded pointer is then null and has to
    // be tested before any member is used.
    QPointer<JXExtendViewController> self(this);
    m_seams.api.getListPackage(m_seams.user.getIdOfUser(),
                               [self](const QJsonValue &value) {
                                   const ApiAnswer answer(value);
                                   if (!self || !answer.isAccepted())
                                       return;
                                   // Data that is no array reads as an empty one, so the loop adds
                                   // nothing.
                                   for (const auto &entry : answer.data().toArray())
                                       self->m_items << JXExtendObject::extendObjectFromDict(
                                           entry.toObject());
                                   self->reloadRows();
                               },
                               {});
}

void JXExtendViewController::reloadRows()
{
    // Deleting a row widget also takes it out of the layout, so the column is back to its stretch
    // before new rows go in. The list is cleared next because its pointers no longer point to
    // anything.
    qDeleteAll(m_rows);
    m_rows.clear();
    int index = 0;
    for (const JXExtendObject &item : std::as_const(m_items)) {
        auto *cell = new AccountRow(coinText(item), this);
        cell->setDetail(dateText(item));
        connect(cell, &AccountRow::clicked, this,
                [] { JXShowLoginViewHelper::shareInstance().showPaymentView(); });
        // Counting from 0 puts each row below the one before and above the stretch.
        m_column->insertWidget(index++, cell);
        m_rows << cell;
    }
}
