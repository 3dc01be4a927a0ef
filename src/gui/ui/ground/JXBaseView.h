#pragma once

#include <QWidget>

// The base of the interface's composite views (bars, strips, headers, popover
// contents). A view builds its children in setupLayout(), where the tablet
// variant is a branch on the device profile.
class JXBaseView : public QWidget
{
    Q_OBJECT
public:
    explicit JXBaseView(QWidget *parent = nullptr);

    // A new view of the class with its layout built.
    template<typename View, typename... Args> static View *drawJXView(Args &&...args)
    {
        auto *view = new View(std::forward<Args>(args)...);
        view->setupLayout();
        return view;
    }

    // Builds the view's children; drawJXView calls it once.
    virtual void setupLayout() { }

protected:
    void paintEvent(QPaintEvent *event) override;
};
