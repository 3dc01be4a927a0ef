#include "SpinLoop.h"
#include "support/DemoService.h"

#include "core/application/PlaybackWarmUp.h"
#include "core/playback/PipelineTuning.h"
#include "core/playback/QtMoviePlayer.h"
#include "core/player/SharedLibraries.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QTest>

#include <gst/gst.h>
#include <link.h>

namespace {

constexpr int kLoadTimeoutMs = 30000;

QByteArray kindOf(GstElement *element)
{
    GstElementFactory *factory = gst_element_get_factory(element);
    return factory ? QByteArray(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)))
                   : QByteArray();
}

bool isVideoDecoder(GstElement *element)
{
    GstElementFactory *factory = gst_element_get_factory(element);
    if (!factory)
        return false;
    const QByteArray klass(gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS));
    return klass.contains("Decoder") && klass.contains("Video");
}

// Every video decoder that a bin of the process takes in while this lives,
// whatever the bins are called, held so that it can be read afterwards.
class VideoDecoders
{
public:
    VideoDecoders()
    {
        if (!gst_init_check(nullptr, nullptr, nullptr))
            return;
        gpointer binClass = g_type_class_ref(GST_TYPE_BIN); // its signals exist from here
        m_signal = g_signal_lookup("element-added", GST_TYPE_BIN);
        if (m_signal != 0)
            m_hook = g_signal_add_emission_hook(m_signal, 0, added, this, nullptr);
        g_type_class_unref(binClass);
    }
    ~VideoDecoders()
    {
        if (m_hook != 0)
            g_signal_remove_emission_hook(m_signal, m_hook);
        for (GstElement *decoder : std::as_const(m_decoders))
            gst_object_unref(decoder);
    }
    Q_DISABLE_COPY_MOVE(VideoDecoders)

    bool isListening() const { return m_hook != 0; }
    QList<GstElement *> all()
    {
        QMutexLocker lock(&m_mutex);
        return m_decoders;
    }

private:
    // On the thread that adds the element: (bin, element).
    static gboolean added(GSignalInvocationHint *, guint count, const GValue *values, gpointer self)
    {
        auto *element
            = count >= 2 ? static_cast<GstElement *>(g_value_get_object(&values[1])) : nullptr;
        if (element && isVideoDecoder(element)) {
            auto *decoders = static_cast<VideoDecoders *>(self);
            QMutexLocker lock(&decoders->m_mutex);
            decoders->m_decoders << GST_ELEMENT(gst_object_ref(element));
        }
        return TRUE;
    }

    QMutex m_mutex;
    QList<GstElement *> m_decoders;
    guint m_signal = 0;
    gulong m_hook = 0;
};

// The element a source pad's data goes to next, through the ghost pads of the
// bins on the way in and out; null where it is not linked.
GstElement *nextElement(GstPad *source)
{
    GstPad *pad = gst_pad_get_peer(source);
    while (pad) {
        GstPad *next = nullptr;
        if (GST_IS_GHOST_PAD(pad)) { // into a bin
            next = gst_ghost_pad_get_target(GST_GHOST_PAD(pad));
        } else if (GST_IS_PROXY_PAD(pad)) { // out of a bin, through its ghost pad
            GstPad *ghost = GST_PAD(gst_proxy_pad_get_internal(GST_PROXY_PAD(pad)));
            if (ghost) {
                next = gst_pad_get_peer(ghost);
                gst_object_unref(ghost);
            }
        } else {
            GstElement *element = gst_pad_get_parent_element(pad);
            gst_object_unref(pad);
            return element;
        }
        gst_object_unref(pad);
        pad = next;
    }
    return nullptr;
}

// What lies downstream of an element, to the sinks, followed through every
// bin by the links themselves, whatever the bins are called.
struct Downstream
{
    QList<GstElement *> queues;
    QList<GstElement *> sinks;
    QStringList kinds; // in the order reached, for messages

    explicit Downstream(GstElement *from)
    {
        QList<GstElement *> pending { GST_ELEMENT(gst_object_ref(from)) };
        QSet<GstElement *> seen { from };
        while (!pending.isEmpty()) {
            GstElement *element = pending.takeFirst();
            QList<GstPad *> sources;
            GST_OBJECT_LOCK(element);
            for (GList *item = element->srcpads; item; item = item->next)
                sources << GST_PAD(gst_object_ref(item->data));
            GST_OBJECT_UNLOCK(element);
            if (GST_OBJECT_FLAG_IS_SET(element, GST_ELEMENT_FLAG_SINK))
                sinks << GST_ELEMENT(gst_object_ref(element));
            for (GstPad *source : std::as_const(sources)) {
                GstElement *next = nextElement(source);
                gst_object_unref(source);
                if (!next)
                    continue;
                if (seen.contains(next)) {
                    gst_object_unref(next);
                    continue;
                }
                seen.insert(next);
                kinds << QString::fromLatin1(kindOf(next));
                if (kindOf(next) == "queue")
                    queues << GST_ELEMENT(gst_object_ref(next));
                pending << next;
            }
            gst_object_unref(element);
        }
    }
    ~Downstream()
    {
        for (GstElement *element : std::as_const(queues) + std::as_const(sinks))
            gst_object_unref(element);
    }
    Q_DISABLE_COPY_MOVE(Downstream)
};

// The plugins the process has loaded, by name.
QStringList loadedPlugins()
{
    QStringList names;
    GList *plugins = gst_registry_get_plugin_list(gst_registry_get());
    for (GList *item = plugins; item; item = item->next) {
        if (gst_plugin_is_loaded(GST_PLUGIN(item->data)))
            names << QString::fromUtf8(gst_plugin_get_name(GST_PLUGIN(item->data)));
    }
    gst_plugin_list_free(plugins);
    names.sort();
    return names;
}

// The objects the dynamic loader holds, in the order they were loaded.
QStringList loadedObjects()
{
    QStringList paths;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            static_cast<QStringList *>(data)->append(QFile::decodeName(info->dlpi_name));
            return 0;
        },
        &paths);
    return paths;
}

} // namespace

class TestPipelineTuning : public QObject
{
    Q_OBJECT

private:
    DemoService m_demo;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_demo.start()); }

    // Before any pipeline: the capabilities the decoding bin picks its elements by
    // are parsed ahead, and no plugin is loaded for it (the warm-up's memory stays
    // what its own plugins take).
    void preparesTheFirstPipelineWithoutPlugins()
    {
        QVERIFY(gst_init_check(nullptr, nullptr, nullptr));
        const QStringList before = loadedPlugins();
        PipelineTuning::prepareFirstPipeline();
        QCOMPARE(loadedPlugins(), before);
        GList *factories = gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_DECODABLE,
                                                                 GST_RANK_MARGINAL);
        int templates = 0;
        int unparsed = 0;
        for (GList *item = factories; item; item = item->next) {
            const GList *pads
                = gst_element_factory_get_static_pad_templates(GST_ELEMENT_FACTORY(item->data));
            for (; pads; pads = pads->next) {
                ++templates;
                unparsed
                    += static_cast<GstStaticPadTemplate *>(pads->data)->static_caps.caps == nullptr;
            }
        }
        gst_plugin_feature_list_free(factories);
        QVERIFY(templates > 0);
        QCOMPARE(unparsed, 0);
    }

    // The film's plugins come in a library at a time, each after the libraries it
    // needs: loaded with the plugin, the decoders' hundred and more libraries hold the
    // loader's lock at once, and the GUI thread starting a thread waits that long. A
    // library that does not name all it uses cannot load alone and comes with the one
    // that needs it: a few of those at most.
    void loadsThePluginsLibrariesOneAtATime()
    {
        const qsizetype before = loadedObjects().size();
        QCOMPARE(PipelineTuning::loadPlugins(PlaybackWarmUp::pluginNames()),
                 PlaybackWarmUp::pluginNames());
        const QStringList objects = loadedObjects();
        QHash<QString, qsizetype> place;
        for (qsizetype i = 0; i < objects.size(); ++i)
            place.insert(QFileInfo(objects[i]).fileName(), i);
        QVERIFY(place.contains(QStringLiteral("libgstlibav.so")));
        const qsizetype added = objects.size() - before;
        QVERIFY(added > 20);
        QStringList together; // a library that came in with one that needs it
        for (qsizetype i = before; i < objects.size(); ++i) {
            for (const QString &needed : SharedLibraries::neededBy(objects[i])) {
                if (place.value(needed, -1) > i)
                    together << needed + QStringLiteral(" with ")
                            + QFileInfo(objects[i]).fileName();
            }
        }
        QVERIFY2(together.size() <= added / 20, qPrintable(together.join(QStringLiteral(", "))));
    }

    // The player's real pipeline, found from its video decoders by its links
    // (not by the names the tuning looks for), holds the tuned figures: its
    // decoders' threads, and the queues between them and the video sink.
    void tunesThePlayersPipeline_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("mp4") << "/media/sample.mp4";
        QTest::newRow("hls") << "/media/hls/index.m3u8";
    }
    void tunesThePlayersPipeline()
    {
        QFETCH(QString, path);
        VideoDecoders decoders; // outlives the player, so hears all its pipeline
        QVERIFY(decoders.isListening());
        QtMoviePlayer player;
        player.setContentURL(m_demo.url(path));
        QVERIFY(spinUntil(
            [&] { return player.isReadyForDisplay() && player.currentPlaybackTime() > 0.3; },
            kLoadTimeoutMs));

        const QList<GstElement *> found = decoders.all();
        QVERIFY(!found.isEmpty());
        for (GstElement *decoder : found) {
            const QByteArray kind = kindOf(decoder);
            QVERIFY2(g_object_class_find_property(G_OBJECT_GET_CLASS(decoder), "max-threads"),
                     kind.constData());
            gint threads = 0;
            g_object_get(decoder, "max-threads", &threads, nullptr);
            QVERIFY2(threads == PipelineTuning::DecoderThreads,
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(kind)).arg(threads)));

            const Downstream downstream(decoder);
            const QString chain = QLatin1String(kind) + QStringLiteral(" > ")
                + downstream.kinds.join(QStringLiteral(" > "));
            QVERIFY2(!downstream.sinks.isEmpty(), qPrintable(chain));
            QVERIFY2(!downstream.queues.isEmpty(), qPrintable(chain));
            for (GstElement *queue : downstream.queues) {
                guint buffers = 0;
                guint bytes = 0;
                guint64 time = 0;
                g_object_get(queue, "max-size-buffers", &buffers, "max-size-bytes", &bytes,
                             "max-size-time", &time, nullptr);
                const QString figures = QStringLiteral("%1: %2 buffers, %3 bytes, %4 ns in %5")
                                            .arg(QLatin1String(GST_OBJECT_NAME(queue)))
                                            .arg(buffers)
                                            .arg(bytes)
                                            .arg(time)
                                            .arg(chain);
                QVERIFY2(buffers == PipelineTuning::QueuedPictures && bytes == 0 && time == 0,
                         qPrintable(figures));
            }
        }
    }
};

QTEST_MAIN(TestPipelineTuning)
#include "tst_pipeline_tuning.moc"
