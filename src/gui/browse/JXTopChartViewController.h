#pragma once

#include "gui/seams/AppSeams.h"
#include "gui/ui/screens/JXNavigationBar.h"
#include "gui/ui/screens/JXPagerViewController.h"

#include <QList>

class JXNewTopChartView;

// The Top Chart tab and the base of the screens that page grids of films under the
// segment strip (the Movies tab, search, the Library): the genre menu reloads every
// grid page with the chosen genre.
class JXTopChartViewController : public JXPagerViewController, public JXNavigationBarDelegate
{
    Q_OBJECT
public:
    explicit JXTopChartViewController(const AppSeams &seams, QWidget *parent = nullptr);
    ~JXTopChartViewController() override;

    // The grid pages among the pages.
    QList<JXNewTopChartView *> viewControllers() const;
    // The page shown, when it is a grid page.
    JXNewTopChartView *getCurrentViewController() const;

    QStringList setListTitle() override;
    virtual QString setNameForTitle();
    // The bar's kinds, then its look (drawNavigationBar).
    void setCustomNavigationBarInViewController(QWidget *controller) override;
    void didSelectCategoryWithId(const QString &genreId, const QString &name) override;
    virtual void notificationChangeLanguage();
    // The bar's look as the screen's kind, the language and the window make it: the
    // strip's and the bar's titles, the genre button's text (on a genre button only),
    // the tablet's search box. Run at set-up and again after every change of
    // language, turn or size, so nothing of it is decided once.
    void drawNavigationBar();
    // The genre button's text while no genre is chosen.
    virtual QString genresButtonText() const;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;
    // The bar's title (hidden beside the strip): the chosen genre, else the key's text.
    virtual QString barTitle() const;
    // The tablet's search box: the charts show it in landscape only.
    virtual bool showsSearchBox() const;

    // The pages; the top chart's are Popular, Hot and Top IMDb.
    virtual QList<JXNewTopChartView *> createViewControllers();
    // Any page widgets; the default is the grid pages above.
    QList<BaseViewController *> createPages() override;
    // A grid page knows its place.
    void didAddPage(BaseViewController *page, int index) override;

    AppSeams m_seams;

private:
    QString m_nameTitle;
};
