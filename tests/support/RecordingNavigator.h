#pragma once

#include "core/base/Navigator.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QStringList>

// A navigator that records every request and opens nothing, installed for as long
// as it lives. Alerts may be answered: with an answer set, every alert's dismissal
// runs at once with that button; without, the test answers later (answerAlert).
// Each request reads as a short text: "film:<id>", "category:<id>", "login",
// "registeredFilms", "filmRequest", "update" or "update:forced",
// "episode:<current episode id>", "link:<address>", "trailer:<address>",
// "share:<address>", "browser:<address>", "mail:<address>", "quit".
class RecordingNavigator : public Navigator
{
public:
    struct Alert
    {
        QString title;
        QString message;
        QStringList buttons;
    };
    struct Request
    {
        explicit Request(QString text, QObject *from = nullptr,
                         std::shared_ptr<DetailFilmObject> film = {},
                         std::shared_ptr<LinkDownloadObject> link = {})
            : text(std::move(text))
            , from(from)
            , film(std::move(film))
            , link(std::move(link))
        {
        }

        QString text;
        QPointer<QObject> from; // the asking screen, while it lives
        std::shared_ptr<DetailFilmObject> film; // episode and link requests
        std::shared_ptr<LinkDownloadObject> link;
        QUrl url; // browser, mail, trailer and share requests
        QString title; // trailer and share requests
        QUrl image; // share requests
        QString description; // share requests
        QJsonObject client; // update requests
    };

    RecordingNavigator();
    ~RecordingNavigator() override;
    RecordingNavigator(const RecordingNavigator &) = delete;
    RecordingNavigator &operator=(const RecordingNavigator &) = delete;

    // The button every alert answers with; -1 (the start) leaves alerts open.
    void setAnswer(int buttonIndex);
    // Answers the alert at index with the button; false when it is answered already
    // or was never raised.
    bool answerAlert(int index, int buttonIndex);
    // What openBrowser and openMail answer (false at the start: nothing takes the page).
    void setBrowserOpens(bool opens);
    // Forgets everything recorded; the answers stay as set.
    void clear();

    QList<Alert> alerts() const;
    QStringList alertTitles() const;
    QStringList alertMessages() const;
    QStringList toasts() const;
    // Every request but alerts and toasts, in order.
    QList<Request> requestList() const;
    QStringList requests() const;

    void showAlert(const QString &title, const QString &message, const QStringList &buttons,
                   Dismissed dismissed) override;
    void showToast(const QString &text) override;
    void openFilm(const QString &filmId) override;
    void openCategory(const QString &categoryId) override;
    void openLogin(QObject *from) override;
    void openRegisteredFilms(QObject *from) override;
    void openFilmRequest(QObject *from) override;
    void showUpdate(const QJsonObject &client, bool force) override;
    void openEpisode(const std::shared_ptr<DetailFilmObject> &film, QObject *from) override;
    void openLink(const std::shared_ptr<LinkDownloadObject> &link,
                  const std::shared_ptr<DetailFilmObject> &film, QObject *from) override;
    void openTrailer(const QUrl &trailer, const QString &title, QObject *from) override;
    void share(const QUrl &url, const QString &title, const QUrl &image, const QString &description,
               QObject *from) override;
    bool openBrowser(const QUrl &url) override;
    bool openMail(const QUrl &mail) override;
    void quit() override;

private:
    void record(Request request);

    Navigator *m_previous = nullptr;
    mutable QMutex m_mutex;
    int m_answer = -1;
    bool m_browserOpens = false;
    QList<Alert> m_alerts;
    QList<Dismissed> m_pending;
    QStringList m_toasts;
    QList<Request> m_requests;
};

// Installs a navigator for as long as it lives (the application's, say, inside a test
// that records), then puts back the one it replaced.
class ScopedNavigator
{
public:
    explicit ScopedNavigator(Navigator *navigator)
        : m_previous(Navigator::install(navigator))
    {
    }
    ~ScopedNavigator() { Navigator::install(m_previous); }
    ScopedNavigator(const ScopedNavigator &) = delete;
    ScopedNavigator &operator=(const ScopedNavigator &) = delete;

private:
    Navigator *m_previous;
};
