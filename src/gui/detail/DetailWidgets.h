#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QStringList>
#include <QWidget>

// The round Play button with the watched ring around it.
class WatchRingButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit WatchRingButton(QWidget *parent = nullptr);
    double progress() const { return m_progress; }
    bool trackShown() const { return m_trackShown; }
    // Sets the ring with a visible track.
    void setProgress(double fraction);
    // Makes the track clear; the ring's value stays.
    void clearTrack();
    QSize sizeHint() const override { return { 64, 64 }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_progress = 0;
    bool m_trackShown = false;
};

// A small progress ring (an episode's download).
class ProgressRingView : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressRingView(QWidget *parent = nullptr);
    double value() const { return m_value; }
    void setValue(double value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_value = 0;
};

// An action of the header: a drawn icon over a caption; checkable ones show their state.
class DetailIconButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum Icon { Download, Bookmark, Notice, Share, Trailer, Downloaded, Play };
    DetailIconButton(Icon icon, QWidget *parent = nullptr);
    Icon icon() const { return m_icon; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Icon m_icon;
};

// Draws one of the icons in a box (shared with the episode row).
void drawDetailIcon(QPainter &painter, DetailIconButton::Icon icon, const QRectF &box,
                    const QColor &color, bool filled);

class QLabel;
// A plain-text label in the font and colour.
QLabel *makeDetailLabel(QWidget *parent, const QFont &font, const QColor &color, bool wrap);

// Five stars by picture name (full, half or outline).
class StarRowView : public QWidget
{
    Q_OBJECT
public:
    explicit StarRowView(QWidget *parent = nullptr);
    void setImageNames(const QStringList &names);
    QSize sizeHint() const override { return { 5 * 15, 14 }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_names;
};
