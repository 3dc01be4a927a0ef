#pragma once

// The texts a widget draws itself, each line with the box it lands in: what a test
// compares with the widget's rectangle (nothing cut off at an edge) and with its
// neighbours (nothing drawn over them), without reading pixels.
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <QTextItem>
#include <QTransform>
#include <QWidget>

struct DrawnText
{
    QString text;
    QRect box; // in the widget's coordinates
};

class DrawnTextRecorder : public QPaintDevice
{
public:
    explicit DrawnTextRecorder(const QWidget *widget)
        : m_widget(widget)
    {
    }

    QPaintEngine *paintEngine() const override { return &m_engine; }
    QList<DrawnText> texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_widget->width();
        case PdmHeight:
            return m_widget->height();
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return m_widget->logicalDpiX();
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return m_widget->logicalDpiY();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return m_widget->depth();
        }
    }

private:
    // Keeps each text item and where it lands; everything else is dropped.
    class Engine : public QPaintEngine
    {
    public:
        Engine()
            : QPaintEngine(QPaintEngine::AllFeatures)
        {
        }
        QList<DrawnText> texts;
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &state) override
        {
            if (state.state() & QPaintEngine::DirtyTransform)
                m_transform = state.transform();
        }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
        void drawPath(const QPainterPath &) override { }
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override { }
        void drawTextItem(const QPointF &origin, const QTextItem &item) override
        {
            const QString text = item.text().simplified();
            if (text.isEmpty())
                return;
            const QRectF box(origin.x(), origin.y() - item.ascent(), item.width(),
                             item.ascent() + item.descent());
            texts.append({ text, m_transform.mapRect(box).toAlignedRect() });
        }
        Type type() const override { return QPaintEngine::User; }

    private:
        QTransform m_transform;
    };

    const QWidget *m_widget;
    mutable Engine m_engine;
};

// What the widget draws itself (not its children), line by line.
inline QList<DrawnText> drawnTexts(QWidget *widget)
{
    DrawnTextRecorder recorder(widget);
    QPainter painter(&recorder);
    widget->render(&painter, QPoint(), QRegion(widget->rect()), QWidget::RenderFlags());
    painter.end();
    return recorder.texts();
}

// What is wrong with the lines drawn for `whole` (empty when nothing): each line must
// lie inside `room`, none may end in "…", and together they must say the whole text.
inline QString drawnWholeFault(const QList<DrawnText> &lines, const QString &whole,
                               const QRect &room)
{
    QStringList said;
    for (const DrawnText &line : lines) {
        if (line.text.contains(QChar(0x2026)))
            return QStringLiteral("\"%1\" is shortened").arg(line.text);
        if (!room.contains(line.box))
            return QStringLiteral("\"%1\" at (%2,%3 %4x%5) is cut off outside (%6,%7 %8x%9)")
                .arg(line.text)
                .arg(line.box.x())
                .arg(line.box.y())
                .arg(line.box.width())
                .arg(line.box.height())
                .arg(room.x())
                .arg(room.y())
                .arg(room.width())
                .arg(room.height());
        said << line.text;
    }
    const QString shown = said.join(QLatin1Char(' '));
    if (shown != whole.simplified())
        return QStringLiteral("\"%1\" is drawn as \"%2\"").arg(whole, shown);
    return {};
}
