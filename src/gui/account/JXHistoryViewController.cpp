/*
 * Fetches the user's payment history once and lists it as rows that only display text. viewDidLoad
 * shows a status label and starts the request; the answer goes through rowsFromAnswer, which turns
 * JSON into title and detail texts, and then to showRows. The label carries each outcome that has
 * no rows: loading, refused, failed or empty. It is hidden once there are rows to show.
 */
#include "gui/account/JXHistoryViewController.h"

#include "core/account/JXUserObject.h"
#include "core/api/ApiAnswer.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/JXDateFormater.h"
#include "core/base/LocalizationSystem.h"
#include "core/model/JsonValue.h"
#include "gui/account/AccountRows.h"
#include "gui/ui/screens/JXNavigationBar.h"

#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

JXHistoryViewController::JXHistoryViewController(const AppSeams &seams, QWidget *parent)
    : JXBaseViewController(parent)
    , m_seams(seams)
{
    setScreenName(QStringLiteral("History Payment View"));
    loadViewIfNeeded();
}

void JXHistoryViewController::setCustomNavigationBarInViewController(QWidget *controller)
{
    JXBaseViewController::setCustomNavigationBarInViewController(controller);
    JXNavigationBar *bar = navigationBar();
    bar->drawButtonLeftKind(JXNavigationBar::LeftKind::BackWhite);
    bar->drawButtonRightKind(JXNavigationBar::RightKind::None);
    bar->drawCenterViewWithKind(JXNavigationBar::CenterKind::Title);
    bar->title()->setText(JXLocalizedString(QStringLiteral("History")));
}

void JXHistoryViewController::viewDidLoad()
{
    JXBaseViewController::viewDidLoad();
    m_column = AccountRows::screenColumn(this);
    m_status = AccountRows::textLabel(JXLocalizedString(QStringLiteral("Loading...")), 13, this);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    m_status->setContentsMargins(14, 30, 14, 0);
    m_column->addWidget(m_status);
    m_column->addStretch(1);
    callAPIGetUserHistory();
}

// Makes one row for each entry and skips none: an entry that is no object reads as an empty object
// and gives a row with empty texts.
QList<JXHistoryViewController::Row> JXHistoryViewController::rowsFromAnswer(const QJsonArray &data)
{
    QList<Row> rows;
    for (const auto &value : data) {
        const QJsonObject item = value.toObject();
        Row row;
        row.title = JsonValue::textForm(item.value(QLatin1String("name")));
        // An entry without a name is titled with its id, so the row can still be told from others.
        if (row.title.isEmpty())
            row.title = JsonValue::textForm(
                item.value(QLatin1String("_id")).toObject().value(QLatin1String("$id")));
        QStringList parts;
        const QString amount = JsonValue::textForm(item.value(QLatin1String("amount")));
        if (!amount.isEmpty())
            parts << JXLocalizedString(QStringLiteral("%1 VND")).arg(amount);
        const double created = item.value(QLatin1String("created_at")).toVariant().toDouble();
        if (created > 0)
            parts << JXDateFormater::dateFormat(0, created);
        // The separator appears only between two parts: an amount of "50000" without a date gives
        // just "50000 VND" in the untranslated form.
        row.detail = parts.join(QStringLiteral(" · "));
        rows << row;
    }
    return rows;
}

// isVisible is also false while the screen itself is not shown, so the text is empty then too,
// whatever the label holds.
QString JXHistoryViewController::statusText() const
{
    return m_status->isVisible() ? m_status->text() : QString();
}

void JXHistoryViewController::callAPIGetUserHistory()
{
    // Both callbacks may run after the screen is gone, so each tests this guarded pointer before
    // touching a member.
    QPointer<JXHistoryViewController> self(this);
    m_seams.api.getHistoryUser(
        m_seams.user.getIdOfUser(),
        [self](const QJsonValue &value) {
            if (!self)
                return;
            const ApiAnswer answer(value);
            if (!answer.isAccepted()) {
                // The service's own message is preferred when it refuses; the general text stands
                // in when it sends none.
                const QString &message = answer.message();
                self->m_status->setText(message.isEmpty() ? JXLocalizedString(
                                            QStringLiteral("The history could not be loaded."))
                                                          : message);
                return;
            }
            // Replaces the list instead of adding to it. Data that is no array gives no rows,
            // which showRows reports as no transactions.
            self->m_listItems = rowsFromAnswer(answer.data().toArray());
            self->showRows();
        },
        [self](const ApiError &) {
            if (self)
                self->m_status->setText(
                    JXLocalizedString(QStringLiteral("The history could not be loaded.")));
        });
}

// Does not remove rows from an earlier call, so it counts on running once, as it does with the
// single request from viewDidLoad.
void JXHistoryViewController::showRows()
{
    if (m_listItems.isEmpty()) {
        m_status->setText(JXLocalizedString(QStringLiteral("No transactions yet")));
        return;
    }
    m_status->hide();
    // Rows go in from index 0, above the hidden label and the stretch, in the order of the answer.
    int index = 0;
    for (const Row &row : std::as_const(m_listItems)) {
        auto *cell = new AccountRow(row.title, this);
        cell->setDetail(row.detail);
        // Nothing is connected to a click on these rows, so the disclosure sign is turned off and
        // the cursor is the plain arrow.
        cell->setDisclosure(false);
        cell->setCursor(Qt::ArrowCursor);
        m_column->insertWidget(index++, cell);
    }
}
