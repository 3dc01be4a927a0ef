#include "core/playback/PipelineTuning.h"

#include "core/player/SharedLibraries.h"

#include <QByteArray>

#include <gio/gio.h>
#include <gst/base/gstbasesink.h>
#include <gst/gst.h>

#include <atomic>
#include <mutex>

#include <dlfcn.h>

namespace {

// GStreamer's HTTP source runs on libsoup 2.4 or 3: the one already loaded, else 3.
// libsoup 3.2 crashes when a request is cancelled just as its answer comes in (on
// its own thread it closes a stream whose I/O is already gone), and every seek of
// an HTTP film cancels one: a few hundred seeks are enough. Loaded first, 2.4 is
// the one the source takes. Never beside a libsoup 3 already here: the two cannot
// share a process.
void preferSoup2()
{
    static const bool loaded = [] {
        if (void *soup3 = dlopen("libsoup-3.0.so.0", RTLD_LAZY | RTLD_NOLOAD)) {
            dlclose(soup3);
            return false;
        }
        // What it needs first, one at a time: the loader holds its lock for one load.
        SharedLibraries::loadNeededOneByOne(QStringLiteral("libsoup-2.4.so.1"));
        return dlopen("libsoup-2.4.so.1", RTLD_NOW | RTLD_GLOBAL) != nullptr; // kept loaded
    }();
    Q_UNUSED(loaded);
}

QByteArray nameOf(gpointer object)
{
    gchar *name = gst_object_get_name(static_cast<GstObject *>(object));
    QByteArray result(name);
    g_free(name);
    return result;
}

bool hasProperty(gpointer object, const char *property)
{
    auto *objectClass
        = reinterpret_cast<GObjectClass *>(static_cast<GTypeInstance *>(object)->g_class);
    return g_object_class_find_property(objectClass, property) != nullptr;
}

// Qt's video sink waits 300 ms for its own thread to take each picture. When that
// thread, run late by a busy machine, is still handing the picture over as the wait
// runs out, the sink answers with an error, and the whole playback fails with
// "Internal data stream error". A picture handed over late is only a late picture.
// The head of GstVideoSinkClass (a stable layout): its own function follows its base
// class's.
struct VideoSinkClassHead
{
    GstBaseSinkClass parent;
    GstFlowReturn (*showFrame)(GstElement *sink, GstBuffer *buffer);
};

std::atomic<GstFlowReturn (*)(GstElement *, GstBuffer *)> qtShowFrame { nullptr };

GstFlowReturn showFrameLateOrNot(GstElement *sink, GstBuffer *buffer)
{
    const GstFlowReturn result = qtShowFrame.load()(sink, buffer);
    return result == GST_FLOW_ERROR ? GST_FLOW_OK : result;
}

void forgiveLateHandOver(gpointer sink)
{
    // Once, for the class, before this first sink of it shows anything.
    static std::once_flag once;
    std::call_once(once, [sink] {
        auto *head = reinterpret_cast<VideoSinkClassHead *>(G_OBJECT_GET_CLASS(sink));
        if (!head->showFrame)
            return;
        qtShowFrame = head->showFrame;
        head->showFrame = showFrameLateOrNot;
    });
}

// Set once a pipeline has begun reading a film: it then makes what it needs itself, and
// the ahead-of-time work would only run beside it.
std::atomic<bool> pipelineBegun { false };

bool beginsReadingAFilm(const QByteArray &kind)
{
    return kind == "uridecodebin" || kind == "uridecodebin3" || kind == "urisourcebin"
        || kind == "decodebin" || kind == "decodebin3" || kind == "souphttpsrc";
}

// GstBin's "element-added", for every bin of the process: (bin, element).
gboolean elementAdded(GSignalInvocationHint *, guint count, const GValue *values, gpointer)
{
    if (count < 2)
        return TRUE;
    gpointer bin = g_value_get_object(&values[0]);
    gpointer element = g_value_get_object(&values[1]);
    // Made without a factory, so known by its type.
    if (element && qstrcmp(G_OBJECT_TYPE_NAME(element), "QGstVideoRendererSink") == 0)
        forgiveLateHandOver(element);
    GstElementFactory *factory
        = element ? gst_element_get_factory(static_cast<GstElement *>(element)) : nullptr;
    if (!bin || !factory)
        return TRUE;
    const QByteArray kind = nameOf(factory);
    if (beginsReadingAFilm(kind))
        pipelineBegun = true;
    if (kind == "queue") {
        // Qt's video output: a queue before its converter, another before its sink.
        const QByteArray parent = nameOf(bin);
        if (parent == "videoOutput" || parent == "videoSinkBin") {
            g_object_set(element, "max-size-buffers", guint(PipelineTuning::QueuedPictures),
                         "max-size-bytes", guint(0), "max-size-time", guint64(0), nullptr);
        }
    } else if (kind.startsWith("avdec_") && hasProperty(element, "max-threads")) {
        g_object_set(element, "max-threads", gint(PipelineTuning::DecoderThreads), nullptr);
    }
    return TRUE; // stays installed
}

} // namespace

void PipelineTuning::install()
{
    static const bool installed = [] {
        preferSoup2();
        if (!gst_init_check(nullptr, nullptr, nullptr))
            return false;
        const GType binType = gst_bin_get_type();
        gpointer binClass = g_type_class_ref(binType); // its signals exist from here
        const guint signal = g_signal_lookup("element-added", binType);
        if (signal != 0)
            g_signal_add_emission_hook(signal, 0, elementAdded, nullptr, nullptr);
        g_type_class_unref(binClass);
        return signal != 0;
    }();
    Q_UNUSED(installed);
}

QStringList PipelineTuning::loadPlugins(const QStringList &names)
{
    QStringList loaded;
    preferSoup2();
    if (!gst_init_check(nullptr, nullptr, nullptr))
        return loaded;
    for (const QString &name : names) {
        // Its libraries first, one at a time: loaded with it, they would hold the
        // loader's lock for all of them at once.
        if (GstPlugin *known
            = gst_registry_find_plugin(gst_registry_get(), name.toLatin1().constData())) {
            if (const gchar *file = gst_plugin_get_filename(known))
                SharedLibraries::loadNeededOneByOne(QString::fromLocal8Bit(file));
            gst_object_unref(known);
        }
        GstPlugin *plugin = gst_plugin_load_by_name(name.toLatin1().constData());
        if (!plugin)
            continue;
        gst_object_unref(plugin); // the registry keeps it loaded
        loaded.append(name);
    }
    return loaded;
}

void PipelineTuning::prepareFirstPipeline()
{
    preferSoup2();
    if (pipelineBegun || !gst_init_check(nullptr, nullptr, nullptr))
        return;
    if (GTlsBackend *tls = g_tls_backend_get_default()) {
        // The backend keeps the database it made for later askers.
        if (GTlsDatabase *database = g_tls_backend_get_default_database(tls))
            g_object_unref(database);
    }
    g_proxy_resolver_get_default();

    // Parsed once, the capabilities stay with their templates.
    GList *factories = gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_DECODABLE,
                                                             GST_RANK_MARGINAL);
    for (GList *item = factories; item; item = item->next) {
        const GList *pads
            = gst_element_factory_get_static_pad_templates(GST_ELEMENT_FACTORY(item->data));
        for (; pads; pads = pads->next)
            gst_caps_unref(
                gst_static_pad_template_get_caps(static_cast<GstStaticPadTemplate *>(pads->data)));
    }
    gst_plugin_feature_list_free(factories);
    GList *finders = gst_type_find_factory_get_list();
    for (GList *item = finders; item; item = item->next)
        gst_type_find_factory_get_caps(GST_TYPE_FIND_FACTORY(item->data));
    gst_plugin_feature_list_free(finders);
}
