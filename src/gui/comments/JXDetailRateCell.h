#pragma once

#include "gui/comments/JXCommendViewController.h"
#include "gui/comments/JXRateView.h"

#include "core/api/JXCommentObject.h"
#include "gui/seams/AppSeams.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class Shell;

// The "Rate and Comment" row of the film's description: the user's own rating,
// locked, once there is one; otherwise five stars that open the rate-and-comment
// screen with the chosen count.
class JXDetailRateCell : public QWidget, public JXRateDelegate
{
    Q_OBJECT
public:
    explicit JXDetailRateCell(const AppSeams &seams, QWidget *parent = nullptr);

    // The user's rating as the service gives it ("0" for none; values outside
    // 0..5 are clamped); nothing leaves the row as it is.
    void setDataForRate(const std::optional<QString> &rating);
    void didRateStar(int stars) override;
    bool isLocked() const { return m_locked; }

    QString filmId() const { return m_filmId; }
    void setFilmId(const QString &filmId) { m_filmId = filmId; }
    const RecordList<JXCommentObject> &listComment() const { return m_listComment; }
    void setListComment(const RecordList<JXCommentObject> &comments) { m_listComment = comments; }

    JXRateView *rateView() const { return m_rateView; }
    QLabel *labelHeader() const { return m_labelHeader; }
    // The screen the last rating opened, while it is open.
    JXCommendViewController *commendViewController() const { return m_commend; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppSeams m_seams;
    Shell &m_shell;
    JXRateView *m_rateView = nullptr;
    QLabel *m_labelHeader = nullptr;
    QString m_filmId;
    RecordList<JXCommentObject> m_listComment;
    QPointer<JXCommendViewController> m_commend;
    bool m_locked = false;
};
