// The directory watch: inotify watches on the folder (and its sub-folders when asked), an eventfd
// to wake the thread, and poll() to wait on both.
#include "compare/DirWatch.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

QString WithSeparator(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

uint32_t InotifyMask(TNotifyFilters filters)
{
    uint32_t mask = IN_DELETE_SELF | IN_MOVE_SELF;
    if (filters & (nfFilename | nfDirname))
        mask |= IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
    if (filters & (nfAttrib | nfSecurity))
        mask |= IN_ATTRIB;
    if (filters & (nfSize | nfLastWrite))
        mask |= IN_MODIFY | IN_CLOSE_WRITE;
    return mask;
}

// Reads every queued event away; true when there was any.
bool DrainEvents(int fd)
{
    alignas(struct inotify_event) char buffer[8192];
    bool any = false;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return any;
        any = true;
    }
}

bool PollOne(int fd, int timeoutMs)
{
    pollfd p {fd, POLLIN, 0};
    int rc;
    do
        rc = ::poll(&p, 1, timeoutMs);
    while (rc < 0 && errno == EINTR);
    return rc > 0 && (p.revents & POLLIN);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TWatchThread

TWatchThread::TWatchThread(QObject *target, const QString &directory, TNotifyFilters filters, bool subTree)
    : m_target(target)
    , m_directory(directory)
    , m_filters(filters)
    , m_subTree(subTree)
{
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // The first watch is set up here, before the thread runs, so that a change made right after
    // the watch was switched on is not missed.
    m_initialFd = OpenNotification(directory);
}

int TWatchThread::OpenNotification(const QString &directory) const
{
    if (directory.isEmpty())
        return -1;
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return -1;
    const uint32_t mask = InotifyMask(m_filters);
    if (::inotify_add_watch(fd, QFile::encodeName(directory).constData(), mask) < 0) {
        ::close(fd);
        return -1;
    }
    if (m_subTree) {
        QDirIterator it(
            directory, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            ::inotify_add_watch(fd, QFile::encodeName(it.next()).constData(), mask);
    }
    return fd;
}

TWatchThread::~TWatchThread()
{
    Stop();
    if (m_initialFd >= 0)
        ::close(m_initialFd);
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

QString TWatchThread::Directory() const
{
    std::lock_guard guard(m_lock);
    return m_directory;
}

void TWatchThread::SetDirectory(const QString &directory)
{
    {
        std::lock_guard guard(m_lock);
        if (directory == m_directory)
            return;
        m_directory = directory;
    }
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof one);
}

void TWatchThread::Stop()
{
    if (!isRunning())
        return;
    m_terminated = true;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof one);
    wait();
}

void TWatchThread::DrainWake()
{
    uint64_t value = 0;
    while (::read(m_wakeFd, &value, sizeof value) > 0) { }
}

bool TWatchThread::WaitForWake(int timeoutMs)
{
    return PollOne(m_wakeFd, timeoutMs);
}

void TWatchThread::run()
{
    while (!m_terminated) {
        int fd = m_initialFd;
        m_initialFd = -1;
        if (fd < 0)
            fd = OpenNotification(Directory());
        if (fd < 0) {
            WaitForWake(-1);
            DrainWake();
            continue;
        }
        for (;;) {
            pollfd fds[2] = {{m_wakeFd, POLLIN, 0}, {fd, POLLIN, 0}};
            const int rc = ::poll(fds, 2, -1);
            if (rc < 0 && errno == EINTR)
                continue;
            if (rc < 0 || (fds[0].revents & POLLIN)) {
                // A new folder or the end: wake-ups that follow within 100 ms are taken together.
                do
                    DrainWake();
                while (!m_terminated && WaitForWake(100));
                break;
            }
            if (fds[1].revents & POLLIN) {
                DrainEvents(fd);
                // A burst of changes gives one signal.
                while (PollOne(fd, 10))
                    DrainEvents(fd);
                if (m_terminated)
                    break;
                auto *watch = static_cast<TDirectoryWatch *>(m_target);
                const quint64 generation = watch->m_generation.load();
                QMetaObject::invokeMethod(
                    watch, [watch, generation] { watch->Notified(generation); }, Qt::QueuedConnection);
            }
        }
        ::close(fd);
    }
    m_finished = true;
}

// ---------------------------------------------------------------------------------------------
// TDirectoryWatch

TDirectoryWatch::TDirectoryWatch(QObject *parent)
    : QObject(parent)
{ }

TDirectoryWatch::~TDirectoryWatch()
{
    Stop();
}

void TDirectoryWatch::SetDirectory(const QString &directory)
{
    if (directory.isEmpty()) {
        Stop();
        m_directory.clear();
        return;
    }
    if (!QFileInfo(directory).isDir())
        throw TDirWatchError(QString(QStringLiteral("Invalid Directory: ") + directory).toStdString());
    const QString folder = WithSeparator(directory);
    if (folder == m_directory)
        return;
    m_directory = folder;
    ++m_generation;
    if (m_thread)
        m_thread->SetDirectory(m_directory);
}

void TDirectoryWatch::SetNotifyFilters(TNotifyFilters filters)
{
    if (filters == m_filters)
        return;
    m_filters = filters;
    Restart();
}

void TDirectoryWatch::SetWatchSubDirs(bool value)
{
    if (value == m_subDirs)
        return;
    m_subDirs = value;
    Restart();
}

void TDirectoryWatch::SetActive(bool value)
{
    if (value == Active())
        return;
    if (!value) {
        Stop();
        return;
    }
    if (m_directory.isEmpty() || !QFileInfo(m_directory).isDir())
        throw TDirWatchError(QString(QStringLiteral("Invalid Directory: ") + m_directory).toStdString());
    Start();
}

void TDirectoryWatch::Start()
{
    ++m_generation;
    m_thread = std::make_unique<TWatchThread>(this, m_directory, m_filters, m_subDirs);
    m_thread->start(QThread::LowestPriority);
}

void TDirectoryWatch::Stop()
{
    if (!m_thread)
        return;
    ++m_generation;
    m_thread->Stop();
    m_thread.reset();
}

void TDirectoryWatch::Restart()
{
    if (!m_thread)
        return;
    Stop();
    Start();
}

void TDirectoryWatch::Notified(quint64 generation)
{
    if (generation == m_generation && m_thread)
        Q_EMIT OnChange();
}
