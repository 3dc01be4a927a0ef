#pragma once

#include "model/DetailFilmObject.h"
#include "ui/JXBaseViewController.h"
#include "ui/JXNavigationBar.h"

#include <QPointer>

#include <optional>

class JXQWActivityView;
class QLabel;
class QPushButton;
class QScrollArea;

// A film's detail screen: it fetches the film when it loads and shows its poster,
// names, facts and description; the bar's share button shares it.
class JXFilmDetailViewController : public JXBaseViewController, public JXNavigationBarDelegate
{
    Q_OBJECT
public:
    explicit JXFilmDetailViewController(const QString &filmId, QWidget *parent = nullptr);

    QString filmId() const { return m_filmId; }
    // On the tablet: the screen opens a new popover (no back button) rather than
    // being pushed.
    bool isFirstViewController() const { return m_isFirstViewController; }
    void setIsFirstViewController(bool first) { m_isFirstViewController = first; }

    // The loaded film, once its answer came.
    const std::optional<DetailFilmObject> &detailFilm() const { return m_film; }
    bool isLoading() const { return m_loading; }

    // Shows a film's answer.
    void setDataForDetailWithDetailFilmObject(const DetailFilmObject &film);
    bool hasPosterPicture() const { return !m_posterPicture.isNull(); }

    // Shares the film (when it has a poster).
    void didPressShare() override;

    void setCustomNavigationBarInViewController(QWidget *controller) override;

    // Views, for the layout and its tests.
    QLabel *posterView() const { return m_poster; }
    QLabel *nameLabel() const { return m_nameVi; }
    QLabel *englishNameLabel() const { return m_nameEn; }
    QLabel *factsLabel() const { return m_facts; }
    QLabel *descriptionLabel() const { return m_description; }
    QLabel *messageLabel() const { return m_message; }
    QPushButton *retryButton() const { return m_retry; }

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void callAPIgetDataWithFilmId(const QString &filmId);
    void setImageForHeader(const QString &address);
    void showFailure(const QString &message);
    void layoutContent();

    QString m_filmId;
    bool m_isFirstViewController = false;
    bool m_loading = false;
    std::optional<DetailFilmObject> m_film;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QLabel *m_poster = nullptr;
    QLabel *m_nameVi = nullptr;
    QLabel *m_nameEn = nullptr;
    QLabel *m_facts = nullptr;
    QLabel *m_description = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_retry = nullptr;
    QPointer<JXQWActivityView> m_activity;
    QPixmap m_posterPicture;
};
