#pragma once

#include <QString>

#include <functional>
#include <memory>

// The one progress listener of an episode's download.
class AppDLHandle
{
public:
    using ProgressBlock = std::function<void(const QString &episodeId, float fraction)>;
    using CompletionBlock = std::function<void()>;

    static std::shared_ptr<AppDLHandle> downloadingHandlerWithEpID(const QString &epid,
                                                                   ProgressBlock progressBlock,
                                                                   CompletionBlock completionBlock)
    {
        auto handle = std::make_shared<AppDLHandle>();
        handle->m_epid = epid;
        handle->m_progressBlock = std::move(progressBlock);
        handle->m_completionBlock = std::move(completionBlock);
        return handle;
    }

    const QString &epid() const { return m_epid; }
    const ProgressBlock &progressBlock() const { return m_progressBlock; }
    // Kept for the caller; the end of a download is announced by notifications only.
    const CompletionBlock &completionBlock() const { return m_completionBlock; }

private:
    QString m_epid;
    ProgressBlock m_progressBlock;
    CompletionBlock m_completionBlock;
};
