#pragma once

#include "gui/detail/DetailTexts.h"

#include "gui/seams/AppSeams.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QScrollArea>

#include <memory>

class DetailFilmObject;
class EpisodeLinkResolver;
class JXDescriptionTableView;
class JXDetailEpisodeCell;
class JXEpisodeObject;
class JXFeatureTopFilmTableViewCell;
class QLabel;
class QPushButton;

class JXDescriptionTableViewDelegate
{
public:
    virtual ~JXDescriptionTableViewDelegate() = default;
    virtual void didSelectEpisodeFilm(int row, int total,
                                      const std::shared_ptr<JXEpisodeObject> &episode,
                                      double progress)
    {
        Q_UNUSED(row)
        Q_UNUSED(total)
        Q_UNUSED(episode)
        Q_UNUSED(progress)
    }
    virtual void descriptionTableViewDidScrollOffset(int offset) { Q_UNUSED(offset) }
    // The comments section took an answer: the film's comment count as it gave it.
    virtual void descriptionTableViewDidLoadComments(int totalComment) { Q_UNUSED(totalComment) }
};

// The body of the film detail screen under its header: the description with
// "read more", the rating section, the seasons and their episodes, suggested films
// and the comments section, in that order. The rating and comment sections are made
// by the factories of DetailSectionProvider.
class JXDescriptionTableView : public QScrollArea
{
    Q_OBJECT
public:
    explicit JXDescriptionTableView(const AppSeams &seams, QWidget *parent = nullptr);
    const AppSeams &seams() const { return m_seams; }
    ~JXDescriptionTableView() override;

    void initTableViewWithHeaderView(QWidget *header, QWidget *controller);
    // What Tab reaches before the page (the screen's bar): Tab goes from it down the
    // page as drawn.
    void setTabLead(QWidget *lead);
    void setDescriptionTableViewDelegate(JXDescriptionTableViewDelegate *delegate)
    {
        m_delegate = delegate;
    }

    void setDataForTable(const std::shared_ptr<DetailFilmObject> &film);
    void setSuggestionList(const QJsonArray &films, const QString &title);
    // The season to show; an index outside the seasons shows (and stores) the nearest.
    void setSelectSeason(int index);
    void createListFilmWithSeasonID(int index);
    void changeLanguage();
    void reloadData();
    // From the comments section, after each of its answers.
    void didLoadComments(int totalComment);

    // Read more.
    void showFullDescriptionText();
    void showShortDescriptionText();
    void pressReadMore();
    void handleDescriptionLink(const QString &link);

    // Plays one episode of the list from its row's play button.
    void playVideoOnCell(int row);

    std::shared_ptr<DetailFilmObject> detailFilm() const { return m_film; }
    int selectedSeason() const { return m_selectedSeason; }
    const QList<std::shared_ptr<JXEpisodeObject>> &listEpisode() const { return m_listEpisode; }
    QString currentRecentEpisodeId() const { return m_currentRecentEpisodeId; }
    const JXDescriptionText &description() const { return m_description; }
    QLabel *descriptionLabel() const { return m_descriptionLabel; }
    // The labels of the opened text's passages, the first being descriptionLabel.
    QList<QLabel *> descriptionPassages() const;
    QPushButton *readMoreHeader() const { return m_readMoreHeader; }
    QList<QPushButton *> seasonButtons() const { return m_seasonButtons; }
    // Made now when its turn has not come yet.
    JXDetailEpisodeCell *episodeCell(int row);
    JXFeatureTopFilmTableViewCell *suggestionRow() const { return m_suggestions; }
    QWidget *ratingSection() const { return m_rating; }
    QWidget *commentSection() const { return m_comments; }

    bool isOneShot() const;
    bool isReviewMode() const;

Q_SIGNALS:
    // For the rating and comment sections.
    void filmChanged(const std::shared_ptr<DetailFilmObject> &film);
    void languageChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildSeasonStrip();
    void rebuildEpisodeRows();
    void addEpisodeRows(int upTo);
    void addEpisodeRowsLater();
    void refreshDescription();
    QLabel *makeDescriptionLabel();
    // A passage's height at width, laid out once per text and width.
    int passageHeight(QLabel *label, int width);
    void relayout();
    // Tab follows the page as relayout draws it, whatever order its parts were made in.
    void orderTabStops();
    void chooseRow(int row);
    void makeCurrent(const std::shared_ptr<DetailFilmObject> &film,
                     const std::shared_ptr<JXEpisodeObject> &episode, int season);
    void endPlayAttempt(int row, const QString &title = {}, const QString &message = {},
                        const QString &button = {});
    QWidget *makeSection(int which);

    AppSeams m_seams;
    QPointer<QWidget> m_controller;
    QPointer<QWidget> m_tabLead;
    bool m_tabOrderQueued = false;
    bool m_rowsQueued = false;
    JXDescriptionTableViewDelegate *m_delegate = nullptr;
    std::shared_ptr<DetailFilmObject> m_film;
    QWidget *m_content = nullptr;
    QPointer<QWidget> m_header;
    QPushButton *m_readMoreHeader = nullptr;
    QLabel *m_descriptionLabel = nullptr;
    QList<QLabel *> m_morePassages; // the opened text's passages after the first
    int m_shownPassages = 1;
    quint64 m_fullAskedFor = 0; // the description's generation whose full text was asked
    QHash<QLabel *, QPair<int, int>> m_passageHeights; // width, height
    QWidget *m_seasonStrip = nullptr;
    QScrollArea *m_seasonScroll = nullptr;
    QList<QPushButton *> m_seasonButtons;
    QList<JXDetailEpisodeCell *> m_rows;
    JXFeatureTopFilmTableViewCell *m_suggestions = nullptr;
    QPointer<QWidget> m_rating;
    QPointer<QWidget> m_comments;
    EpisodeLinkResolver *m_resolver = nullptr;
    JXDescriptionText m_description;
    QList<std::shared_ptr<JXEpisodeObject>> m_listEpisode;
    QString m_currentRecentEpisodeId;
    int m_selectedSeason = 0;
    int m_moreState = 0;
    int m_playingRow = -1;
    bool m_relayoutQueued = false;
};
