// The movie player's backend on Qt Multimedia, in a library of its own
// (libqmb_multimedia) that the first player loads: Qt Multimedia and the
// sound libraries under it are a good part of what the loader would
// otherwise link before the first window. The static builds link it in.
#include "platform/ui/MPMoviePlayerController.h"
#include "platform/ui/VideoPicture.h"

#include <QAudioOutput>
#include <QImage>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <optional>
#include <utility>

namespace platform {
namespace {

// Qt Multimedia's media status as a load state; none for a status that
// changes nothing the observer hears about (loading, no media, the end).
std::optional<unsigned> loadStateOfStatus(QMediaPlayer::MediaStatus status) {
    switch (status) {
        case QMediaPlayer::LoadedMedia:
            return MPMovieLoadStatePlayable;
        case QMediaPlayer::BufferingMedia:
            return MPMovieLoadStatePlayable | MPMovieLoadStateStalled;
        case QMediaPlayer::BufferedMedia:
            return MPMovieLoadStatePlayable | MPMovieLoadStatePlaythroughOK;
        case QMediaPlayer::StalledMedia:
            return MPMovieLoadStateStalled;
        case QMediaPlayer::InvalidMedia:
            return MPMovieLoadStateUnknown;
        case QMediaPlayer::NoMedia:
        case QMediaPlayer::LoadingMedia:
        case QMediaPlayer::EndOfMedia:
            return std::nullopt;
    }
    return std::nullopt;
}

// The frame as an image, converted here for the formats decoders give
// (see VideoPicture.h); Qt's own conversion for the rest.
QImage imageOfFrame(QVideoFrame frame) {
    const QVideoFrameFormat::PixelFormat format = frame.pixelFormat();
    const QImage::Format rgb = QVideoFrameFormat::imageFormatFromPixelFormat(format);
    const bool yuv = format == QVideoFrameFormat::Format_YUV420P || format == QVideoFrameFormat::Format_YV12 ||
                     format == QVideoFrameFormat::Format_NV12 || format == QVideoFrameFormat::Format_NV21;
    if ((rgb == QImage::Format_Invalid && !yuv) || frame.mirrored() || !frame.map(QVideoFrame::ReadOnly))
        return frame.toImage();
    QImage image;
    if (!yuv) {
        image = QImage(frame.bits(0), frame.width(), frame.height(), frame.bytesPerLine(0), rgb).copy();
    } else {
        YuvPicture picture;
        picture.width = frame.width();
        picture.height = frame.height();
        picture.luma = frame.bits(0);
        picture.lumaStride = frame.bytesPerLine(0);
        const QVideoFrameFormat surface = frame.surfaceFormat();
        picture.bt709 = surface.colorSpace() == QVideoFrameFormat::ColorSpace_BT709;
        picture.fullRange = surface.colorRange() == QVideoFrameFormat::ColorRange_Full;
        const bool interleaved = format == QVideoFrameFormat::Format_NV12 || format == QVideoFrameFormat::Format_NV21;
        const bool redFirst = format == QVideoFrameFormat::Format_YV12 || format == QVideoFrameFormat::Format_NV21;
        if (interleaved && frame.planeCount() >= 2) {
            const uchar* chroma = frame.bits(1);
            picture.cb = redFirst ? chroma + 1 : chroma;
            picture.cr = redFirst ? chroma : chroma + 1;
            picture.chromaStride = frame.bytesPerLine(1);
            picture.chromaStep = 2;
        } else if (!interleaved && frame.planeCount() >= 3 && frame.bytesPerLine(1) == frame.bytesPerLine(2)) {
            picture.cb = frame.bits(redFirst ? 2 : 1);
            picture.cr = frame.bits(redFirst ? 1 : 2);
            picture.chromaStride = frame.bytesPerLine(1);
        }
        image = imageOfYuvPicture(picture);
    }
    frame.unmap();
    return image.isNull() ? frame.toImage() : image;
}

QUrl movieURL(const std::string& address) {
    const QString text = QString::fromStdString(address);
    if (text.startsWith('/')) return QUrl::fromLocalFile(text);
    return QUrl(text);
}

class QtMovieBackend : public MoviePlayerBackend {
public:
    QtMovieBackend() {
        m_player.setVideoSink(&m_sink);
        m_player.setAudioOutput(&m_audio);
        QObject::connect(&m_player, &QMediaPlayer::mediaStatusChanged, &m_player,
                         [this](QMediaPlayer::MediaStatus status) { statusChanged(status); });
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_player,
                         [this](QMediaPlayer::Error error, const QString&) {
                             // A loaded film stays playable when a side of it fails
                             // (no sound device, say); only a film that never
                             // loaded is told as unloadable.
                             if (error != QMediaPlayer::NoError && !isLoaded()) report(MPMovieLoadStateUnknown);
                         });
        QObject::connect(&m_sink, &QVideoSink::videoFrameChanged, &m_player, [this](const QVideoFrame& frame) {
            if (!m_listener.frameChanged || !frame.isValid()) return;
            const QImage image = imageOfFrame(frame);
            if (!image.isNull()) m_listener.frameChanged(image);
        });
    }
    ~QtMovieBackend() override {
        // No report reaches a player that is going.
        m_listener = {};
        QObject::disconnect(&m_player, nullptr, nullptr, nullptr);
        QObject::disconnect(&m_sink, nullptr, nullptr, nullptr);
        m_player.stop();
    }

    void setListener(Listener listener) override { m_listener = std::move(listener); }
    void load(const std::string& address) override {
        m_lastReported.reset();
        m_player.setSource(address.empty() ? QUrl() : movieURL(address));
    }
    void play() override { m_player.play(); }
    void pause() override { m_player.pause(); }
    void stop() override { m_player.stop(); }

private:
    bool isLoaded() const {
        switch (m_player.mediaStatus()) {
            case QMediaPlayer::LoadedMedia:
            case QMediaPlayer::BufferingMedia:
            case QMediaPlayer::BufferedMedia:
            case QMediaPlayer::StalledMedia:
            case QMediaPlayer::EndOfMedia:
                return true;
            default:
                return false;
        }
    }
    void statusChanged(QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia) {
            if (m_listener.playbackEnded) m_listener.playbackEnded();
            return;
        }
        if (const auto state = loadStateOfStatus(status)) report(*state);
    }
    void report(unsigned state) {
        // A failure is told every time; a known state once per change.
        if (state != MPMovieLoadStateUnknown && m_lastReported == state) return;
        m_lastReported = state;
        if (m_listener.loadStateChanged) m_listener.loadStateChanged(state);
    }

    QMediaPlayer m_player;
    QVideoSink m_sink;
    QAudioOutput m_audio;
    Listener m_listener;
    std::optional<unsigned> m_lastReported;
};

}  // namespace
}  // namespace platform

extern "C" platform::MoviePlayerBackend* qmbMakeMovieBackend() { return new platform::QtMovieBackend(); }
