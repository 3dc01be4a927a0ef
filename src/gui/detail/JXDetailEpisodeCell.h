#pragma once

#include "gui/seams/AppSeams.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class DetailIconButton;
class JXEpisodeObject;
class ProgressRingView;
class QLabel;
class QPushButton;

// One episode in the detail table: its name, the watched part when it is the film's
// last watched episode, a ribbon when chosen, and its download button with a ring.
// A click on the row chooses the episode; the play button plays it at once.
class JXDetailEpisodeCell : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 44;

    explicit JXDetailEpisodeCell(const AppSeams &seams, QWidget *parent = nullptr);

    // recentEpisodeId: the episode of the film's stored recent row (may be empty).
    void setDataForCell(const std::shared_ptr<JXEpisodeObject> &episode,
                        const QString &recentEpisodeId);
    std::shared_ptr<JXEpisodeObject> episodeObject() const { return m_episode; }
    void setRow(int row) { m_row = row; }
    int row() const { return m_row; }

    void pressDown();

    QLabel *labelNameOfFilm() const { return m_labelName; }
    QLabel *labelDownLoad() const { return m_labelWatched; }
    bool isRibbonShown() const { return m_ribbon; }
    double progressEachFilm() const { return m_progressEachFilm; }
    bool isWatchedBarShown() const { return m_watchedShown; }
    QPushButton *buttonPlay() const { return m_buttonPlay; }
    DetailIconButton *buttonDown() const { return m_buttonDown; }
    ProgressRingView *daProgressView() const { return m_ring; }
    bool isDownloadedMarkShown() const;

Q_SIGNALS:
    void chosen(int row);
    void playPressed(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void attachListener();
    void onProgress(const QString &episodeId, double fraction);
    bool isForShown(const QVariant &object) const;

    AppSeams m_seams;
    std::shared_ptr<JXEpisodeObject> m_episode;
    int m_row = 0;
    bool m_ribbon = false;
    bool m_watchedShown = false;
    double m_progressEachFilm = 0;
    QLabel *m_labelName = nullptr;
    QLabel *m_labelWatched = nullptr;
    QPushButton *m_buttonPlay = nullptr;
    DetailIconButton *m_buttonDown = nullptr;
    DetailIconButton *m_downloadedMark = nullptr;
    ProgressRingView *m_ring = nullptr;
};
