#pragma once

#include "gui/ui/screens/BaseViewController.h"
#include "gui/ui/screens/JXSegmentView.h"

class JXSegmentView;
class QLabel;

// The root of a tab whose screens come later (home, charts, movies, library): the
// tab's header, with its page titles where it has pages, over a loading skeleton.
class PlaceholderTabViewController : public BaseViewController, public JXSegmentViewDelegate
{
    Q_OBJECT
public:
    explicit PlaceholderTabViewController(int tabIndex, QWidget *parent = nullptr);

    int tabIndex() const { return m_tabIndex; }

    // The header every stand-in screen shows, 52 pixels high (60 on the tablet).
    static int headerHeight();

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList pageTitles() const;
    void retitle();
    void layoutHeader();

    int m_tabIndex;
    QLabel *m_title = nullptr;
    JXSegmentView *m_segment = nullptr;
};
