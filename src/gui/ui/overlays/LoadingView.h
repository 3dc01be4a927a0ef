#pragma once

#include <QWidget>

class JXActivityIndicatorView;

// A plain view holding an activity indicator at its centre, switched on and off
// by one call. Stopping only hides the indicator, so a page that waits again and
// again (the search results) keeps one.
class LoadingView : public QWidget
{
    Q_OBJECT
public:
    explicit LoadingView(QWidget *parent = nullptr);

    void startAnimation(bool start);
    JXActivityIndicatorView *indicator() const { return m_indicator; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    JXActivityIndicatorView *m_indicator = nullptr;
};
