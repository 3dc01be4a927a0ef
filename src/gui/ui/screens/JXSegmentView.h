#pragma once

#include "gui/ui/ground/JXBaseView.h"

#include <QAbstractButton>
#include <QPointer>

#include <functional>

class QLabel;

class JXSegmentViewDelegate
{
public:
    virtual ~JXSegmentViewDelegate() = default;
    virtual void didSelectSegmentViewButtonAtIndex(int index) { Q_UNUSED(index) }
};

// One title button of the strip. Its title has a colour for the normal and one
// for the selected state; on phones it is a pill.
class JXSegmentButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit JXSegmentButton(QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    void setTitleColor(const QColor &color, bool forSelectedState);
    QColor titleColor(bool forSelectedState) const;
    // Pill backgrounds (phones); off, the button is transparent (the tablet picture shows through).
    void setPill(bool pill);
    // The width that fits the title.
    int fittedWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected = false;
    bool m_pill = true;
    QColor m_normalColor;
    QColor m_selectedColor;
};

// The strip of two or three titles in the centre of the navigation bar. Phones
// show pill buttons; the tablet shows one picture per selected page with
// transparent buttons over it. A short indicator runs under the selected button.
class JXSegmentView : public JXBaseView
{
    Q_OBJECT
public:
    static constexpr int kIndicatorMs = 200;

    explicit JXSegmentView(QWidget *parent = nullptr);

    JXSegmentViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(JXSegmentViewDelegate *delegate) { m_delegate = delegate; }

    // Builds the strip from the titles (fewer than two: nothing happens) and the
    // type, which chooses the tablet pictures and the indicator's targets.
    void setListTitleArray(const QStringList &titles, int type);
    // Whether a tablet strip of two titles shows the film kinds' pictures (movie, TV
    // show) in place of the pages' own, as the application says when a strip is
    // built; without an answer it does not.
    static void setPairShowsFilmKinds(std::function<bool()> answer);
    // The touch action of each button.
    void pressSegment(QAbstractButton *button);
    void setSelectedButtonIndex(int index);
    void librarysetSelectedButtonIndex(int index);
    void runningViewRunToIndex(int index);
    void changeTitleLanguageWithListName(const QStringList &titles);
    // Phones: the widest the strip may be (0: no bound). Pills that do not fit
    // shrink evenly and their titles elide.
    void setMaximumStripWidth(int width);

    int typeSegment() const { return m_typeSegment; }
    int selectedIndex() const { return m_selectedIndex; }
    QList<JXSegmentButton *> listButtons() const { return m_listButtons; }
    QStringList listImage() const { return m_listImage; }
    // The tablet picture in use ("" when none).
    QString backgroundImageName() const { return m_backgroundName; }

    JXSegmentButton *leftButton() const { return m_leftButton; }
    JXSegmentButton *centerButton() const { return m_centerButton; }
    JXSegmentButton *rightButton() const { return m_rightButton; }
    QWidget *runingView() const { return m_runningView; }

    void setupLayout() override;

private:
    void mark(JXSegmentButton *target);
    void setBackgroundImage(const QString &name);
    JXSegmentButton *indicatorTarget(int index) const;
    void layoutPhoneButtons();

    JXSegmentViewDelegate *m_delegate = nullptr;
    int m_typeSegment = 0;
    int m_selectedIndex = 0;
    QList<JXSegmentButton *> m_listButtons;
    QStringList m_listImage;
    QString m_backgroundName;
    JXSegmentButton *m_leftButton = nullptr;
    JXSegmentButton *m_centerButton = nullptr;
    JXSegmentButton *m_rightButton = nullptr;
    QLabel *m_background = nullptr;
    QWidget *m_runningView = nullptr; // runingView
    int m_maximumStripWidth = 0;
};
