/*
 * Fetches a URL into a target file in two stages, so that the target changes only by a final move.
 * DownloadUrlToFile builds a shared job and passes it to RunBounded, which starts a thread around
 * the blocking urlmon call and waits for it with a limit. The callback object and the thread write
 * into that job, and the waiting side reads the result only once the thread has ended. After a
 * time-out the waiter sets the abort flag and returns failure, and the thread deletes the
 * temporary file itself.
 */
#include "UrlDownload.h"

#include "WebServiceConfig.h"

#include <windows.h>
#include <urlmon.h>
#include <wininet.h>

#include <atomic>
#include <memory>

namespace
{
// One download on a thread of its own: the system call blocks and calls the
// callback only when something arrives, so a stalled host is cut off from
// outside by aborting the binding.
struct DownloadJob
{
    CString url;
    CString path;
    std::atomic<bool> abort{false};
    std::atomic<IBinding*> binding{nullptr};
    // E_FAIL until the download call returns; RunBounded reads it only after the thread has ended,
    // so it need not be atomic.
    HRESULT result = E_FAIL;
    // Stays 0 when no HTTP response was reported, which RunBounded accepts.
    DWORD httpStatus = 0;
};

class CBoundedCallback : public IBindStatusCallback, public IHttpNegotiate
{
public:
    explicit CBoundedCallback(std::shared_ptr<DownloadJob> job) : m_job(std::move(job)) {}

    STDMETHODIMP QueryInterface(REFIID riid, void** out) override
    {
        if (riid == IID_IUnknown || riid == IID_IBindStatusCallback)
            *out = static_cast<IBindStatusCallback*>(this);
        else if (riid == IID_IHttpNegotiate)
            *out = static_cast<IHttpNegotiate*>(this);
        else
        {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release() override
    {
        ULONG n = --m_refs;
        if (n == 0)
            delete this;
        return n;
    }

    STDMETHODIMP OnStartBinding(DWORD, IBinding* binding) override
    {
        if (binding)
        {
            // The job holds a reference of its own, because RunBounded calls Abort through this
            // pointer from another thread; OnStopBinding gives it back.
            binding->AddRef();
            m_job->binding = binding;
        }
        return m_job->abort ? E_ABORT : S_OK;
    }
    STDMETHODIMP GetPriority(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP OnLowResource(DWORD) override { return S_OK; }
    STDMETHODIMP OnProgress(ULONG, ULONG, ULONG, LPCWSTR) override { return m_job->abort ? E_ABORT : S_OK; }
    STDMETHODIMP OnStopBinding(HRESULT, LPCWSTR) override
    {
        if (IBinding* b = m_job->binding.exchange(nullptr))
            b->Release();
        return S_OK;
    }
    STDMETHODIMP GetBindInfo(DWORD* flags, BINDINFO*) override
    {
        *flags |= BINDF_GETNEWESTVERSION | BINDF_NOWRITECACHE;
        return S_OK;
    }
    STDMETHODIMP OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM*) override
    {
        return m_job->abort ? E_ABORT : S_OK;
    }
    STDMETHODIMP OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }

    STDMETHODIMP BeginningTransaction(LPCWSTR, LPCWSTR, DWORD, LPWSTR* additional) override
    {
        *additional = nullptr;
        return S_OK;
    }
    // The system download saves an error page as if it were the file.
    STDMETHODIMP OnResponse(DWORD code, LPCWSTR, LPCWSTR, LPWSTR* additional) override
    {
        if (additional)
            *additional = nullptr;
        // S_OK lets even an error page download to its end; the status is judged afterwards, so a
        // 404 fails in RunBounded.
        m_job->httpStatus = code;
        return S_OK;
    }

private:
    virtual ~CBoundedCallback() = default;
    // Starts at 1 for the creator, which is why DownloadThread releases once after the download
    // call.
    std::atomic<ULONG> m_refs{1};
    std::shared_ptr<DownloadJob> m_job;
};

DWORD WINAPI DownloadThread(void* param)
{
    // The thread owns this heap copy of the shared pointer, so the job outlives a caller that has
    // stopped waiting.
    std::unique_ptr<std::shared_ptr<DownloadJob>> holder(static_cast<std::shared_ptr<DownloadJob>*>(param));
    std::shared_ptr<DownloadJob> job = *holder;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    CBoundedCallback* callback = new CBoundedCallback(job);
    job->result = URLDownloadToFileW(nullptr, job->url, job->path, 0, callback);
    callback->Release();
    if (job->abort || FAILED(job->result))
        DeleteFileW(job->path); // late or failed: nothing stays behind
    CoUninitialize();
    return 0;
}

CString TempPathBeside(const CString& target)
{
    int slash = target.ReverseFind(L'\\');
    CString folder = slash >= 0 ? target.Left(slash + 1) : CString();
    CString name;
    name.Format(L"%s~zvdl%lu-%lu.tmp", folder.GetString(), GetCurrentProcessId(), GetTickCount());
    return name;
}

// Runs the download; true when it finished in time with success.
bool RunBounded(const std::shared_ptr<DownloadJob>& job)
{
    auto* param = new std::shared_ptr<DownloadJob>(job);
    HANDLE thread = CreateThread(nullptr, 0, DownloadThread, param, 0, nullptr);
    if (!thread)
    {
        // No thread took over the copy, so it is freed here.
        delete param;
        return false;
    }
    bool finished = WaitForSingleObject(thread, static_cast<DWORD>(GetTotalTimeoutMs())) == WAIT_OBJECT_0;
    if (!finished)
    {
        job->abort = true;
        if (IBinding* b = job->binding.load())
            b->Abort();
        // The thread deletes its file once the system lets it go.
        WaitForSingleObject(thread, 5000);
    }
    CloseHandle(thread);
    return finished && SUCCEEDED(job->result) && (job->httpStatus == 0 || job->httpStatus < 400);
}
} // namespace

bool DownloadUrlToFile(const CString& url, const CString& target, const UrlDownloadOptions& options)
{
    if (url.IsEmpty() || target.IsEmpty())
        return false;
    DeleteUrlCacheEntryW(url);
    auto job = std::make_shared<DownloadJob>();
    job->url = url;
    job->path = TempPathBeside(target);
    bool ok = RunBounded(job);
    if (job->abort)
        return false; // the thread owns the file until it ends
    // The chain stops at the first failure, so a file the check rejects is never moved.
    ok = ok && GetFileAttributesW(job->path) != INVALID_FILE_ATTRIBUTES;
    ok = ok && (options.check == nullptr || options.check(job->path));
    DWORD flags = options.replaceExisting ? MOVEFILE_REPLACE_EXISTING : 0;
    ok = ok && MoveFileExW(job->path, target, flags | MOVEFILE_COPY_ALLOWED);
    if (!ok)
        DeleteFileW(job->path);
    return ok;
}
