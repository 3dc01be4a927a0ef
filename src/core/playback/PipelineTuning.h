#pragma once

#include <QStringList>

// Qt Multimedia builds its GStreamer pipelines with the elements' defaults,
// which keep many more decoded pictures in memory than a player showing one
// at a time needs (about 40 720p pictures, against playbin's 29). Once
// installed, every pipeline the process builds afterwards uses the figures
// below; its pictures and smoothness stay as they were.
namespace PipelineTuning {

// Pictures each queue of the video output may hold ahead of the sink (the
// defaults allow a second or 10 MB, 7 720p pictures, in each of two queues).
constexpr unsigned QueuedPictures = 3;
// Threads of a libav video decoder; each holds a picture of its own (by
// default one per core, plus one). Two decode 720p at several times real time.
constexpr int DecoderThreads = 2;

// Starts GStreamer if need be, its HTTP source on libsoup 2.4 where that is
// installed (3.2 crashes on a cancelled request). Call before the first QMediaPlayer exists:
// elements made earlier keep their defaults. Does nothing after the first call.
void install();

// Loads the named plugins now, starting GStreamer if need be, so that the first
// pipeline does not wait for them; they stay loaded for the process. Their libraries
// come in one at a time (see SharedLibraries), so that no other thread waits long for
// the loader. Returns the names that loaded. Any thread.
QStringList loadPlugins(const QStringList &names);

// Makes now, once per process, what the first pipeline would otherwise make on its
// way to its first picture: GIO's TLS backend with the system's trust store (read
// and parsed whole before the HTTP source's first request, an http one too) and its
// proxy resolver; and the capabilities of the demuxers, parsers, decoders and type
// finders, which the decoding bin reads from their text when it first picks its
// elements. Loads no plugin. Does nothing once a pipeline has begun reading a film: that
// one makes what it needs itself. Any thread.
void prepareFirstPipeline();

} // namespace PipelineTuning
