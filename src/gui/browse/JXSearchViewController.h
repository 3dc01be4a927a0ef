#pragma once

#include "gui/browse/JXTopChartViewController.h"

class JXSearchResultView;

// The search screen: one result page for a keyword; a later search typed while
// it shows replaces the results without a new screen.
class JXSearchViewController : public JXTopChartViewController
{
    Q_OBJECT
public:
    explicit JXSearchViewController(const AppSeams &seams, QWidget *parent = nullptr);

    QString keyword() const { return m_keyword; }
    void setKeyword(const QString &keyword) { m_keyword = keyword; }
    JXSearchResultView *searchView() const { return m_searchView; }

    void showSearchWithKeyWord(const QString &keyword) override;
    void setCustomNavigationBarInViewController(QWidget *controller) override;
    void didSelectSegmentViewButtonAtIndex(int index) override { Q_UNUSED(index) }
    QStringList setListTitle() override { return {}; }

    // "angel of the night" reads "Angel Of The Night".
    static QString capitalizedTitle(const QString &keyword);

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    QList<JXNewTopChartView *> createViewControllers() override;
    bool isSwipeEnabled() const override { return false; }
    QString barTitle() const override;
    bool showsSearchBox() const override;
    // Whether a search typed in the bar goes to this screen (with the bar's search
    // button); otherwise it opens a results screen.
    virtual bool searchesHere() const { return true; }

    JXSearchResultView *m_searchView = nullptr;

private:
    QString m_keyword;
};
