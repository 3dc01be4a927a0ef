#pragma once

#include "core/store/JXCategoryObject.h"
#include "gui/seams/AppSeams.h"
#include "gui/ui/ground/BackTarget.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class JXNavigationBar;
class QListWidget;
class QListWidgetItem;

// The genre menu: "All" and the service's genres, fetched once and then read
// from the store. A choice goes to the bar (didSellectAtIndex); the back keys
// close it without a choice.
class JXCategoryFilmView : public QWidget, public BackTarget
{
    Q_OBJECT
public:
    static inline const QString kSavedKey = QStringLiteral("JX_KEY_DEFAULT_IS_SAVE_CATEGORY");

    JXCategoryFilmView(const AppSeams &seams, JXNavigationBar *bar, QWidget *parent = nullptr);

    // Fills the list: from the store when the genres were kept, else from the service.
    void setDataForCategory();
    void setGenredSelected(const QString &genreId);
    QString genredSelected() const { return m_genreSelected; }
    const QList<JXCategoryObject> &listCategory() const { return m_listCategory; }
    QListWidget *tableView() const { return m_tableView; }
    // Chooses a row (0 is "All").
    void selectRow(int row);
    // The row's icon (the genre's picture, else a placeholder) and check mark.
    QPixmap iconAt(int row) const;
    bool isMarkedAt(int row) const;
    // The chosen genre's row ("All" when none is).
    int markedRow() const;
    // Whether the menu says the genres could not be loaded (only "All" above it).
    bool showsLoadFailure() const;

    // The genre's name in the in-app language.
    static QString nameOf(const JXCategoryObject &category);
    // A bar's title after a language change: the chosen genre's name, else the key's text.
    static QString titleForBar(const JXNavigationBar *bar, const QString &key);
    // Installs the menu as the bars' genre menu.
    static void install(const AppSeams &seams);

    // Closes the menu, the genre unchanged.
    bool goBack() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Tab stays in the menu while it shows.
    bool focusNextPrevChild(bool next) override;

private:
    void setListCategoryName();
    void reloadRows();
    void loadIcon(int row, const QString &address);
    void giveFocusBack();
    void showLoadFailure();

    AppSeams m_seams;
    QPointer<JXNavigationBar> m_bar;
    QListWidget *m_tableView = nullptr;
    QList<JXCategoryObject> m_listCategory;
    QString m_genreSelected; // genredSelected
    int m_rowsGeneration = 0;
    bool m_loadFailed = false;
    // Where the keyboard was when the menu opened; it goes back there.
    QPointer<QWidget> m_previousFocus;
};
