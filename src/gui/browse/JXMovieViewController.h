#pragma once

#include "gui/browse/JXTopChartViewController.h"

// The Movies tab: newest movies, TV series and TV shows (two pages in review mode).
class JXMovieViewController : public JXTopChartViewController
{
    Q_OBJECT
public:
    explicit JXMovieViewController(const AppSeams &seams, QWidget *parent = nullptr);
    QStringList setListTitle() override;
    void setCustomNavigationBarInViewController(QWidget *controller) override;
    QString genresButtonText() const override;

protected:
    void viewDidLoad() override;
    QList<JXNewTopChartView *> createViewControllers() override;
    QString barTitle() const override;

private:
    AppState &m_state;
};
