#include "gui/browse/JXCategoryFilmView.h"

#include "gui/browse/BrowseHelper.h"

#include "core/api/ApiAnswer.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/UserDefaults.h"
#include "core/store/JXDatabaseHelper.h"
#include "gui/ui/JXColor.h"
#include "gui/ui/JXCustomPopoverViewController.h"
#include "gui/ui/JXFontFormat.h"
#include "gui/ui/JXNavigationBar.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QVBoxLayout>

namespace {
QString text(const StoreText &value)
{
    return value.value_or(QString());
}
} // namespace

JXCategoryFilmView::JXCategoryFilmView(JXNavigationBar *bar, QWidget *parent)
    : QWidget(parent)
    , m_bar(bar)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, JXColor::backgroundColor());
    setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tableView = new QListWidget(this);
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setFocusPolicy(Qt::NoFocus);
    m_tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tableView->setFont(JXFontFormat::normalFontWithSize(15));
    m_tableView->setStyleSheet(QStringLiteral(
        "QListWidget { background: transparent; color: white; outline: none; }"
        "QListWidget::item { height: 44px; padding-left: 16px;"
        " border-bottom: 1px solid rgba(255,255,255,20); }"
        "QListWidget::item:hover { background: rgba(255,255,255,12); }"
        "QListWidget::item:selected { background: transparent; }"
        "QScrollBar:vertical { width: 6px; background: transparent; }"
        "QScrollBar::handle { background: rgba(255,255,255,60); border-radius: 3px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"));
    layout->addWidget(m_tableView);
    connect(m_tableView, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { selectRow(m_tableView->row(item)); });
}

QString JXCategoryFilmView::nameOf(const JXCategoryObject &category)
{
    const bool vi = LocalizationSystem::sharedLocalSystem().getLanguage() == QLatin1String("vi");
    const QString name = vi ? text(category.name_vi) : text(category.name);
    return name.isEmpty() ? text(vi ? category.name : category.name_vi) : name;
}

void JXCategoryFilmView::setDataForCategory()
{
    setListCategoryName();
}

void JXCategoryFilmView::setListCategoryName()
{
    m_listCategory.clear();
    if (UserDefaults::boolValue(kSavedKey)) {
        m_listCategory = JXDatabaseHelper::getAllCategoryFilm();
        reloadRows();
        return;
    }
    reloadRows();
    QPointer<JXCategoryFilmView> self(this);
    JXAPIEngineer::sharedInstance().getListCategoryFilmWithCompleteBlock(
        [self](const QJsonValue &answer) {
            const ApiAnswer reply(answer);
            const QJsonArray genres = reply.data().toArray();
            // Kept only after a real list: a refusal or an empty list asks again next time.
            if (!reply.isAccepted() || genres.isEmpty())
                return;
            JXDatabaseHelper::deleteAllCategoryFilm();
            for (const QJsonValue &value : genres) {
                const QJsonObject genre = value.toObject();
                JXCategoryObject category;
                category.id_category
                    = JXAPIEngineer::textForm(genre.value(QLatin1String("id")).toVariant());
                category.name = genre.value(QLatin1String("name")).toString();
                category.name_vi = genre.value(QLatin1String("name_vi")).toString();
                category.thumb = genre.value(QLatin1String("thumbnail")).toString();
                JXDatabaseHelper::saveCategoryFilm(category);
            }
            UserDefaults::setValue(kSavedKey, QStringLiteral("1"));
            if (!self)
                return;
            self->m_listCategory = JXDatabaseHelper::getAllCategoryFilm();
            self->reloadRows();
        },
        [](const ApiError &) {});
}

void JXCategoryFilmView::setGenredSelected(const QString &genreId)
{
    m_genredSelected = genreId;
    reloadRows();
}

void JXCategoryFilmView::reloadRows()
{
    m_tableView->clear();
    auto add = [this](const QString &title, bool marked) {
        auto *item = new QListWidgetItem(marked ? QStringLiteral("%1  \u2713").arg(title) : title);
        item->setForeground(marked ? JXColor::orangeColor() : QColor(Qt::white));
        item->setSizeHint(QSize(0, 44));
        m_tableView->addItem(item);
    };
    add(JXLocalizedString(QStringLiteral("All")), m_genredSelected.isEmpty());
    for (const JXCategoryObject &category : std::as_const(m_listCategory))
        add(nameOf(category),
            !m_genredSelected.isEmpty() && text(category.id_category) == m_genredSelected);
}

void JXCategoryFilmView::selectRow(int row)
{
    if (row < 0 || row > m_listCategory.size())
        return;
    QString id, name;
    if (row == 0) {
        name = QStringLiteral("All"); // compared by the pager, not shown
    } else {
        id = text(m_listCategory.at(row - 1).id_category);
        name = nameOf(m_listCategory.at(row - 1));
    }
    m_genredSelected = id;
    if (m_bar)
        m_bar->didSellectAtIndex(row, id, name);
    JXCustomPopoverView::sharedInstance().removePopNavigationAndBackground();
}

QString JXCategoryFilmView::titleForBar(const JXNavigationBar *bar, const QString &key)
{
    if (bar && !bar->lastGenreId().isEmpty()) {
        if (const auto category = JXDatabaseHelper::getOneCategoryWithId(bar->lastGenreId()))
            return nameOf(*category);
    }
    return key.isEmpty() ? QString() : JXLocalizedString(key);
}

void JXCategoryFilmView::install()
{
    JXNavigationBar::setGenreMenuFactory([](JXNavigationBar *bar, const QString &selected) {
        auto *menu = new JXCategoryFilmView(bar);
        menu->setDataForCategory();
        menu->setGenredSelected(selected);
        return static_cast<QWidget *>(menu);
    });
}
