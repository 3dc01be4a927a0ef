#pragma once

#include "gui/ui/JXNavigationBar.h"
#include "gui/ui/JXPagerViewController.h"

#include <QList>

class JXNewTopChartView;

// The Top Chart tab and the base of the screens that page grids of films under the
// segment strip (the Movies tab, search, the Library): the genre menu reloads every
// grid page with the chosen genre.
class JXTopChartViewController : public JXPagerViewController, public JXNavigationBarDelegate
{
    Q_OBJECT
public:
    explicit JXTopChartViewController(QWidget *parent = nullptr);
    ~JXTopChartViewController() override;

    // The grid pages among the pages.
    QList<JXNewTopChartView *> viewControllers() const;
    // The page shown, when it is a grid page.
    JXNewTopChartView *getCurrentViewController() const;

    QStringList setListTitle() override;
    virtual QString setNameForTitle();
    void setCustomNavigationBarInViewController(QWidget *controller) override;
    void didSelectCategoryWithId(const QString &genreId, const QString &name) override;
    virtual void notificationChangeLanguage();
    // The genre button's text while no genre is chosen.
    virtual QString genresButtonText() const;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // The pages; the top chart's are Popular, Hot and Top IMDb.
    virtual QList<JXNewTopChartView *> createViewControllers();
    // Any page widgets; the default is the grid pages above.
    QList<BaseViewController *> createPages() override;
    // A grid page knows its place.
    void didAddPage(BaseViewController *page, int index) override;

private:
    QString m_nameTitle;
};
