#pragma once

#include <QLabel>
#include <QSize>

// The subtitle line over the picture: plain text, centred, its bottom edge a
// fixed distance above the bottom of the picture (more on the tablet), as tall
// as its text needs and empty (hidden) between cues.
class SubtitleLabel : public QLabel
{
    Q_OBJECT
public:
    static constexpr int kBottomPhone = 20;
    static constexpr int kBottomPad = 100;
    static constexpr int kPadTextWidth = 500;
    // The pictures the look's font is made for (the largest phone's, turned, and the
    // tablet's upright): a larger one scales the text, and the tablet's text width,
    // by as much as it grows in both directions.
    static constexpr QSize kPhonePicture { 736, 414 };
    static constexpr QSize kPadPicture { 768, 432 };

    explicit SubtitleLabel(QWidget *surface);

    void showText(const QString &text);
    // Places the label over the picture area (the whole parent when empty).
    void place(const QRect &picture);
    // The line stays above this height of the parent (the bottom bar's top while
    // the controls show); -1 lifts nothing.
    void setCeilingOfBar(int y);
    // How much larger than the device's own the text is over a picture of that size.
    static double scaleFor(const QSize &picture);

private:
    QString m_text; // the cue as it came
    QSize m_shownFor; // the box the label's text was cut for
    QRect m_picture;
    int m_barTop = -1;
    int m_basePixels = 0; // the look's font size
};
