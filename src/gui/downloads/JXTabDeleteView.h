#pragma once

#include "gui/ui/ground/BackTarget.h"
#include "gui/ui/ground/JXBaseView.h"

class QPushButton;
class QLabel;

class JXTabDeleteDelegate
{
public:
    virtual ~JXTabDeleteDelegate() = default;
    virtual void didPressDelete() = 0;
    // True selects every item of the page, false clears the selection.
    virtual void didPressSelectAll(bool selectAll) = 0;
    // A back key (Escape, Alt+Left, the mouse's back button) while the bar shows: edit
    // mode ends as "Done" ends it.
    virtual void didAskToLeaveEdit() { }
};

// The bar that slides up in the Library's edit mode: delete, and a toggle between
// "Select all" and "Unselect all". While it shows, edit mode is the topmost thing on
// the page: the back keys end it and leave the screen where it is.
class JXTabDeleteView : public JXBaseView, public BackTarget
{
    Q_OBJECT
public:
    static constexpr int kSlideMs = 200;
    static constexpr int kCheckSide = 18;

    explicit JXTabDeleteView(QWidget *parent = nullptr);
    ~JXTabDeleteView() override;

    void setupLayout() override;
    void setDelegate(JXTabDeleteDelegate *delegate) { m_delegate = delegate; }
    static int barHeight();

    // Slides in or out at the bottom of its parent, then runs the callback.
    void setTabDeleteViewHidden(bool hidden, const std::function<void()> &complete);
    // True: the toggle offers "Select all"; false: "Unselect all".
    void updateStateSelectAll(bool offerSelectAll);
    bool isEditing() const { return m_isEditing; }
    QString selectAllText() const;
    // The picture of the toggle's box: ticked while it offers "Unselect all".
    QString selectAllImageName() const { return m_selectAllImageName; }

    QPushButton *selectAllButton() const { return m_buttonSelectAll; }
    QPushButton *deleteButton() const { return m_buttonDeleteAll; }

    void pressDeleteAll();
    void pressSelectAll();
    bool goBack() override;

private:
    void notificationChangeLanguage();

    JXTabDeleteDelegate *m_delegate = nullptr;
    QPushButton *m_buttonDeleteAll = nullptr;
    QPushButton *m_buttonSelectAll = nullptr;
    bool m_isEditing = false;
    bool m_isSelectAll = true;
    QString m_selectAllImageName;
};
