/*
 * Runs httplib's request parsing and handlers over a connection loop of its own. The constructor
 * installs GrowingPool as the task queue, and process_and_close_socket wraps a socket in a
 * Connection, which waits for a complete request head before process_request parses it from the
 * same buffer. This repeats until a limit, an error, a quiet peer or a handler ends the
 * connection. The loop and the handler share a thread, which is how closeAfterAnswer() reaches the
 * right connection.
 */
#include "HttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Per thread, so a handler's request to close affects only the connection its own worker is
// serving, and no lock is needed.
thread_local bool t_closeAfterAnswer = false;

// Starts a worker whenever every worker is busy (up to a cap), so a connection
// never waits behind idle keep-alive connections of other clients.
class GrowingPool : public httplib::TaskQueue
{
public:
    explicit GrowingPool(size_t maxWorkers)
        : m_max(maxWorkers)
    {
    }

    void enqueue(std::function<void()> job) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
            // Compares the queue with the idle count instead of testing for zero idle workers,
            // because a worker already notified still counts as idle until it wakes. With one idle
            // worker and two jobs queued, 2 > 1 starts another. At the cap, jobs wait in the
            // queue.
            if (m_jobs.size() > m_idle && m_workers.size() < m_max)
                m_workers.emplace_back([this] { work(); });
        }
        m_wake.notify_one();
    }

    // Jobs already queued still run, since a worker leaves only when the queue is empty. The joins
    // happen without the lock because workers need it to finish. No enqueue may overlap them, as
    // m_workers is walked unlocked.
    void shutdown() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread &worker : m_workers)
            worker.join();
    }

private:
    void work()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            ++m_idle;
            m_wake.wait(lock, [this] { return !m_jobs.empty() || m_stopping; });
            --m_idle;
            // An empty queue after the wait can only mean that the pool is stopping.
            if (m_jobs.empty())
                return;
            std::function<void()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            // The lock is released while the job runs; otherwise one long connection would block
            // enqueue and all other workers.
            lock.unlock();
            job();
            lock.lock();
        }
    }

    const size_t m_max;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_workers;
    size_t m_idle = 0;
    bool m_stopping = false;
};

// Takes a point in time, not a duration, so a signal that interrupts poll does not extend the
// wait. Less than a whole millisecond left counts as expired. An error or hang-up also makes poll
// return a positive value, and the following recv or send then reports it.
bool waitForSocket(int sock, short events, Clock::time_point deadline)
{
    for (;;) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd entry { sock, events, 0 };
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0;
    }
}

// On failure ip and port keep the caller's values. For a family other than IPv4 or IPv6, ip
// becomes empty and port is left alone.
void addressOf(int sock, bool peer, std::string &ip, int &port)
{
    sockaddr_storage address {};
    socklen_t length = sizeof(address);
    const int result = peer ? ::getpeername(sock, reinterpret_cast<sockaddr *>(&address), &length)
                            : ::getsockname(sock, reinterpret_cast<sockaddr *>(&address), &length);
    if (result != 0)
        return;
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto *v4 = reinterpret_cast<const sockaddr_in *>(&address);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof(text));
        port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto *v6 = reinterpret_cast<const sockaddr_in6 *>(&address);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof(text));
        port = ntohs(v6->sin6_port);
    }
    ip = text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values, which a plain char above 127 can be,
               // hence the casts.
               return std::tolower(static_cast<unsigned char>(x))
                   == std::tolower(static_cast<unsigned char>(y));
           });
}

// One accepted connection: buffered reads with deadlines, and the request head
// read whole before httplib parses it.
class Connection : public httplib::Stream
{
public:
    Connection(int sock, const HttpServer::Limits &limits)
        : m_sock(sock)
        , m_limits(limits)
    {
    }

    bool is_readable() const override
    {
        // Buffered bytes come first: body data that arrived together with the head is no longer in
        // the socket, so poll would not report it.
        return m_pos < m_buffer.size()
            || waitForSocket(m_sock, POLLIN, Clock::now() + m_limits.read);
    }

    bool is_writable() const override
    {
        return waitForSocket(m_sock, POLLOUT, Clock::now() + m_limits.write);
    }

    // May return fewer bytes than asked, as it hands out what is buffered before receiving more.
    // Returns 0 when the peer has closed and -1 on a timeout or error.
    ssize_t read(char *ptr, size_t size) override
    {
        if (m_pos >= m_buffer.size()) {
            const ssize_t got = fill(Clock::now() + m_limits.read);
            if (got <= 0)
                return got;
        }
        const size_t n = std::min(size, m_buffer.size() - m_pos);
        std::copy_n(m_buffer.data() + m_pos, n, ptr);
        m_pos += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        if (!is_writable())
            return -1;
        ssize_t sent;
        do {
            // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a
            // SIGPIPE that would end the process. The count sent may be less than size.
            sent = ::send(m_sock, ptr, size, MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        return sent;
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        addressOf(m_sock, true, ip, port);
    }

    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        addressOf(m_sock, false, ip, port);
    }

    socket_t socket() const override { return m_sock; }

    // Waits up to `idle` for the next request, then for its whole head within the
    // head deadline. False when the peer closed, stayed quiet or sent too slowly.
    bool readHead(std::chrono::milliseconds idle)
    {
        // Drops only what was consumed. Bytes beyond the previous request stay, since they may be
        // the start of the next one, and then the idle wait is skipped.
        m_buffer.erase(0, m_pos);
        m_pos = 0;
        if (m_buffer.empty() && fill(Clock::now() + idle) <= 0)
            return false;
        // Fixed once for the whole head, so a client that sends one byte at a time does not gain
        // time with each byte.
        const Clock::time_point deadline = Clock::now() + m_limits.head;
        size_t end;
        while ((end = m_buffer.find("\r\n\r\n")) == std::string::npos) {
            if (m_buffer.size() > m_limits.headBytes)
                return true; // httplib refuses the oversized head
            if (fill(deadline) <= 0)
                return false;
        }
        // The position passed is just past the last header's line end, before the blank line that
        // closes the head.
        dropUnparsableRanges(end + 2);
        return true;
    }

private:
    // Appends one receive of at most 16 KiB. The read position is reset only when the buffer is
    // used up, so unread bytes are kept.
    ssize_t fill(Clock::time_point deadline)
    {
        if (m_pos >= m_buffer.size()) {
            m_buffer.clear();
            m_pos = 0;
        }
        if (!waitForSocket(m_sock, POLLIN, deadline))
            return -1;
        char chunk[16 * 1024];
        ssize_t got;
        do {
            got = ::recv(m_sock, chunk, sizeof(chunk), 0);
        } while (got < 0 && errno == EINTR);
        if (got > 0)
            m_buffer.append(chunk, static_cast<size_t>(got));
        return got;
    }

    // A Range the server cannot parse is ignored (the whole file is sent); httplib
    // would answer 416 before any handler runs.
    void dropUnparsableRanges(size_t headEnd)
    {
        // Starts at the end of the request line, which is therefore never taken for a header.
        size_t line = m_buffer.find("\r\n");
        while (line != std::string::npos && line + 2 < headEnd) {
            const size_t start = line + 2;
            const size_t stop = m_buffer.find("\r\n", start);
            const std::string_view header(m_buffer.data() + start, stop - start);
            const size_t colon = header.find(':');
            if (colon != std::string_view::npos
                && equalsIgnoringCase(header.substr(0, colon), "range")) {
                std::string value(header.substr(colon + 1));
                // A value of blanks only becomes empty here: find_first_not_of gives npos, which
                // erases everything.
                value.erase(0, value.find_first_not_of(" \t"));
                value.erase(value.find_last_not_of(" \t") + 1);
                httplib::Ranges ranges;
                if (!httplib::detail::parse_range_header(value, ranges)) {
                    // Removes the line with its line end: "Range: abc" takes 10 + 2 bytes, and
                    // headEnd moves back by the same 12. `header` points into the buffer and must
                    // not be used after this.
                    m_buffer.erase(start, stop + 2 - start);
                    headEnd -= stop + 2 - start;
                    continue; // `line` still ends the previous line
                }
            }
            line = stop;
        }
    }

    const int m_sock;
    const HttpServer::Limits &m_limits;
    std::string m_buffer;
    size_t m_pos = 0;
};

} // namespace

HttpServer::HttpServer()
{
    const size_t workers = m_limits.maxWorkers;
    // The limit is captured by value. httplib takes ownership of the returned pool.
    new_task_queue = [workers] { return new GrowingPool(workers); };
    // What the Keep-Alive answer header announces.
    set_keep_alive_max_count(m_limits.requestsPerConnection);
    set_keep_alive_timeout(
        std::chrono::duration_cast<std::chrono::seconds>(m_limits.keepAlive).count());
    set_read_timeout(m_limits.read);
    set_write_timeout(m_limits.write);
}

int HttpServer::bindLoopback(int port)
{
    // bind_to_any_port returns the port it chose, while bind_to_port only reports success, so the
    // requested number is filled in for it.
    const int bound
        = port == 0 ? bind_to_any_port("127.0.0.1") : (bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound > 0)
        ::listen(svr_sock_, SOMAXCONN);
    return bound > 0 ? bound : -1;
}

void HttpServer::closeAfterAnswer()
{
    t_closeAfterAnswer = true;
}

// Owns the socket from here to the close at the end. A peer that stays quiet or leaves between
// requests just ends the loop and leaves the result true.
bool HttpServer::process_and_close_socket(socket_t sock)
{
    bool ok = true;
    {
        Connection connection(sock, m_limits);
        for (size_t served = 0; served < m_limits.requestsPerConnection && is_running(); ++served) {
            if (!connection.readHead(served == 0 ? m_limits.firstRequest : m_limits.keepAlive))
                break;
            // Cleared before each request, because the worker thread may still carry the flag from
            // an earlier connection.
            t_closeAfterAnswer = false;
            bool closedByPeer = false;
            // With a limit of 100, the request served at index 99 is the last, and process_request
            // is told so that the answer can announce the close.
            const bool last = served + 1 == m_limits.requestsPerConnection;
            ok = process_request(connection, last, closedByPeer, nullptr);
            // After closeAfterAnswer() the loop must not read on: the unread body would be taken
            // for the next request head.
            if (!ok || closedByPeer || t_closeAfterAnswer)
                break;
        }
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}
