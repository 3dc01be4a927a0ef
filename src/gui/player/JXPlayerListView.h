#pragma once

#include "gui/seams/AppSeams.h"
#include "gui/ui/ground/BackTarget.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class DetailFilmObject;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QHBoxLayout;

// The seasons and episodes of a series, slid over the video from the list
// button: a strip of season buttons above the episode rows of the season shown.
// The strip has no scroll bar; when its buttons do not all fit, it starts at a
// whole button with the open season in view, and the wheel moves it a button at a
// time. Choosing a row reports
// the season and the row; the page starts it, and the current episode changes
// only once the new content plays. Tab goes through it as it is drawn: the
// season buttons, then each row's play and download. A click beside the panel,
// and the back keys, close it. The panel hides what lies under it (the picture,
// the subtitle line) whole.
class JXPlayerListView : public QWidget, public BackTarget
{
    Q_OBJECT
public:
    static constexpr int kPanelWidth = 300;
    static constexpr int kSeasonHeight = 40;

    JXPlayerListView(const AppSeams &seams, QWidget *parent);

    // Shows the film's seasons, the given one open and the playing episode marked.
    void createWithFilmObject(const std::shared_ptr<DetailFilmObject> &film, int season);
    int currentSeason() const { return m_season; }
    int episodeCount() const;
    QScrollArea *seasonStrip() const { return m_strip; }
    QWidget *seasonButtons() const { return m_seasonButtons; }
    QWidget *panel() const { return m_panel; }
    QWidget *rowAt(int index) const;
    bool goBack() override;

Q_SIGNALS:
    void episodeChosen(int season, int index);
    void hideListFilmView();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    AppSeams m_seams;

    void pressSeason(int season);
    void fillRows();
    void orderStops();
    // Where the strip may start: at each button's left edge (the first: the strip's).
    QList<int> seasonStops() const;
    void placeStrip();

    std::shared_ptr<DetailFilmObject> m_film;
    int m_season = 0;
    QWidget *m_panel = nullptr;
    QScrollArea *m_strip = nullptr;
    QWidget *m_seasonButtons = nullptr;
    QHBoxLayout *m_seasonLayout = nullptr;
    QList<QPushButton *> m_seasonList;
    QScrollArea *m_rowsArea = nullptr;
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
};
