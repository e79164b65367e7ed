// DirectSound 8 on SDL2 audio. Every device object mixes into one shared SDL output (some
// SDL drivers open only one device at a time), in the SDL audio callback: each playing
// buffer is resampled to the output rate with linear interpolation, scaled by its volume
// and pan, and its play cursor advances by what was mixed.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/dsound/dsound.h"
#include "platform/dsound/dsound_testing.h"

namespace {

class SoundDevice;
class SoundBuffer;

// Shared by all devices. The callback walks devices, their buffer lists and each buffer's play
// state with lock held, so code that changes those lists or that state on another thread takes the
// same lock.
struct Mixer {
    // Not recursive: a method that holds it must not call another that takes it, such as
    // GetCurrentPosition, attach or detach.
    std::mutex lock;
    // Plain pointers without a reference. SoundDevice::Release removes a device here before
    // deleting it.
    std::vector<SoundDevice*> devices;
    // Zero means that no SDL device is open; openoutput and the last SoundDevice::Release rely on
    // that.
    SDL_AudioDeviceID output = 0;
    int rate = 44100;
    bool manual = false;
    int manualrate = 44100;
};

Mixer& mixer() {
    static Mixer* m = new Mixer;  // lives to the end: the audio thread may still run at exit
    return *m;
}

const GUID kIUnknown = {0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Volumes are hundredths of a decibel, so dividing by 2000 gives the exponent of an amplitude
// ratio: 0 gives 1.0, -2000 gives 0.1. The minimum is forced to true silence, where the formula
// would leave a tiny gain.
float gainfromvolume(LONG v) {
    if (v <= DSBVOLUME_MIN) return 0.0f;
    return static_cast<float>(std::pow(10.0, static_cast<double>(v) / 2000.0));
}

// Accepting only 8 or 16 bit PCM in one or two channels lets mix read samples without further
// checks. The block size must agree with the other fields, for example 2 * 16 / 8 = 4, because it
// later serves as divisor and stride. nAvgBytesPerSec is not checked here; CreateSoundBuffer
// recomputes it.
bool validformat(const WAVEFORMATEX* f) {
    if (!f || f->wFormatTag != WAVE_FORMAT_PCM) return false;
    if (f->nChannels < 1 || f->nChannels > 2) return false;
    if (f->wBitsPerSample != 8 && f->wBitsPerSample != 16) return false;
    if (f->nSamplesPerSec < DSBFREQUENCY_MIN || f->nSamplesPerSec > DSBFREQUENCY_MAX) return false;
    return f->nBlockAlign == f->nChannels * f->wBitsPerSample / 8;
}

void mixall(float* out, int frames);

void SDLCALL audiocallback(void*, Uint8* stream, int len) {
    // SDL passes a length in bytes; a frame is two floats, so 8192 bytes are 1024 frames.
    int frames = len / static_cast<int>(2 * sizeof(float));
    mixall(reinterpret_cast<float*>(stream), frames);
}

// A primary buffer carries no sample data and only stands for the output and its format. A
// secondary buffer has samples, which duplicates may share, plus its own cursor, volume, pan and
// frequency.
class SoundBuffer final : public IDirectSoundBuffer8 {
  public:
    SoundBuffer(SoundDevice* device, bool primary, DWORD flags, const WAVEFORMATEX& format,
                std::shared_ptr<std::vector<uint8_t>> data);
    ~SoundBuffer() override;

    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        if (riid == kIUnknown || riid == IID_IDirectSoundBuffer || riid == IID_IDirectSoundBuffer8) {
            AddRef();
            *object = static_cast<IDirectSoundBuffer8*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override;

    HRESULT GetCaps(LPDSBCAPS caps) override {
        if (!caps || caps->dwSize < sizeof(DSBCAPS)) return DSERR_INVALIDPARAM;
        caps->dwFlags = flags_ | (primary_ ? 0 : DSBCAPS_LOCSOFTWARE);
        caps->dwBufferBytes = primary_ ? 0 : bytes();
        caps->dwUnlockTransferRate = 0;
        caps->dwPlayCpuOverhead = 0;
        return DS_OK;
    }
    // The position is counted in frames, with a fraction while resampling; dropping the fraction
    // before multiplying keeps the reported byte offset on a frame boundary.
    HRESULT GetCurrentPosition(LPDWORD playcursor, LPDWORD writecursor) override {
        if (primary_) return DSERR_INVALIDCALL;
        std::lock_guard<std::mutex> g(mixer().lock);
        DWORD play = static_cast<DWORD>(static_cast<size_t>(pos_) * format_.nBlockAlign);
        if (play >= bytes()) play = 0;
        DWORD write = play;
        if (playing_) {
            // The mixer reads ahead of the play cursor by about 15 ms.
            DWORD lead = std::max<DWORD>(format_.nBlockAlign, format_.nAvgBytesPerSec * 15 / 1000 /
                                                                  format_.nBlockAlign * format_.nBlockAlign);
            // In a very short buffer 15 ms could wrap past the play cursor, so the lead stops at
            // half the buffer, again in whole frames.
            lead = std::min(lead, bytes() / 2 / format_.nBlockAlign * format_.nBlockAlign);
            write = (play + lead) % bytes();
        }
        if (playcursor) *playcursor = play;
        if (writecursor) *writecursor = write;
        return DS_OK;
    }
    HRESULT GetFormat(LPWAVEFORMATEX format, DWORD size, LPDWORD written) override {
        // A null format with a non-null written asks how large the structure is. Otherwise a
        // smaller size simply truncates the copy.
        if (!format) {
            if (!written) return DSERR_INVALIDPARAM;
            *written = sizeof(WAVEFORMATEX);
            return DS_OK;
        }
        DWORD n = std::min<DWORD>(size, sizeof(WAVEFORMATEX));
        std::memcpy(format, &format_, n);
        if (written) *written = n;
        return DS_OK;
    }
    HRESULT GetVolume(LPLONG volume) override {
        if (!volume) return DSERR_INVALIDPARAM;
        if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
        *volume = volume_;
        return DS_OK;
    }
    HRESULT GetPan(LPLONG pan) override {
        if (!pan) return DSERR_INVALIDPARAM;
        if (!(flags_ & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
        *pan = pan_;
        return DS_OK;
    }
    HRESULT GetFrequency(LPDWORD frequency) override {
        if (!frequency) return DSERR_INVALIDPARAM;
        if (!(flags_ & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
        *frequency = frequency_ ? frequency_ : format_.nSamplesPerSec;
        return DS_OK;
    }
    HRESULT GetStatus(LPDWORD status) override {
        if (!status) return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> g(mixer().lock);
        *status = playing_ ? (DSBSTATUS_PLAYING | (looping_ ? DSBSTATUS_LOOPING : 0)) : 0;
        return DS_OK;
    }
    HRESULT Initialize(IDirectSound*, LPCDSBUFFERDESC) override { return DSERR_ALREADYINITIALIZED; }
    // Hands out pointers straight into the sample storage that mix reads, so there is no copy to
    // write back in Unlock. A range that runs past the end is split in two: in a 1000 byte buffer,
    // offset 900 and count 300 give 100 bytes at 900 and 200 bytes at the start.
    HRESULT Lock(DWORD offset, DWORD count, LPVOID* ptr1, LPDWORD bytes1, LPVOID* ptr2, LPDWORD bytes2,
                 DWORD flags) override {
        if (primary_) return DSERR_PRIOLEVELNEEDED;
        if (!ptr1 || !bytes1) return DSERR_INVALIDPARAM;
        DWORD size = bytes();
        // The caller's offset is replaced by the write cursor. GetCurrentPosition takes the mixer
        // lock itself, so it must not be held here.
        if (flags & DSBLOCK_FROMWRITECURSOR) GetCurrentPosition(nullptr, &offset);
        if (flags & DSBLOCK_ENTIREBUFFER) {
            // Together with the write cursor flag, the whole buffer is still locked, but starting
            // at that cursor and wrapping round.
            offset = flags & DSBLOCK_FROMWRITECURSOR ? offset : 0;
            count = size;
        }
        if (offset >= size || count == 0 || count > size) return DSERR_INVALIDPARAM;
        uint8_t* base = data_->data();
        DWORD first = std::min(count, size - offset);
        *ptr1 = base + offset;
        *bytes1 = first;
        // A caller that passes no second pointer gets only the part up to the end of the buffer.
        if (ptr2) *ptr2 = count > first ? base : nullptr;
        if (bytes2) *bytes2 = (ptr2 && count > first) ? count - first : 0;
        return DS_OK;
    }
    // The position is left alone, so playing after Stop resumes where it halted, and calling this
    // on a playing buffer only updates the looping flag. A primary buffer needs no state, as the
    // output runs whether or not it is played.
    HRESULT Play(DWORD, DWORD, DWORD flags) override {
        if (primary_) return DS_OK;
        std::lock_guard<std::mutex> g(mixer().lock);
        playing_ = true;
        looping_ = (flags & DSBPLAY_LOOPING) != 0;
        return DS_OK;
    }
    HRESULT SetCurrentPosition(DWORD position) override {
        if (primary_) return DSERR_INVALIDCALL;
        if (position >= bytes()) return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> g(mixer().lock);
        // Integer division rounds down to a whole frame: byte 7 with 4 byte frames becomes frame
        // 1. As position is below the buffer size, the frame is always a valid index for mix.
        pos_ = static_cast<double>(position / format_.nBlockAlign);
        return DS_OK;
    }
    HRESULT SetFormat(LPCWAVEFORMATEX format) override;
    HRESULT SetVolume(LONG volume) override {
        if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
        if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> g(mixer().lock);
        volume_ = volume;
        return DS_OK;
    }
    HRESULT SetPan(LONG pan) override {
        if (!(flags_ & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
        if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> g(mixer().lock);
        pan_ = pan;
        return DS_OK;
    }
    HRESULT SetFrequency(DWORD frequency) override {
        if (primary_ || !(flags_ & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
        if (frequency != DSBFREQUENCY_ORIGINAL &&
            (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX))
            return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> g(mixer().lock);
        // Zero, the value of DSBFREQUENCY_ORIGINAL, is stored as it is; mix and GetFrequency then
        // fall back to the rate in the format.
        frequency_ = frequency;
        return DS_OK;
    }
    HRESULT Stop() override {
        std::lock_guard<std::mutex> g(mixer().lock);
        playing_ = false;
        return DS_OK;
    }
    // The data is already in place, so this only checks that the pointers lie within the buffer.
    HRESULT Unlock(LPVOID ptr1, DWORD bytes1, LPVOID ptr2, DWORD bytes2) override {
        if (primary_) return DSERR_INVALIDCALL;
        uint8_t* base = data_->data();
        auto inside = [&](LPVOID p, DWORD n) {
            auto* b = static_cast<uint8_t*>(p);
            return b >= base && b + n <= base + bytes();
        };
        if (!ptr1 || !inside(ptr1, bytes1) || (ptr2 && !inside(ptr2, bytes2))) return DSERR_INVALIDPARAM;
        return DS_OK;
    }
    // The samples live in ordinary memory and cannot be lost, so there is nothing to restore.
    HRESULT Restore() override { return DS_OK; }
    HRESULT SetFX(DWORD, void*, LPDWORD) override { return DSERR_CONTROLUNAVAIL; }
    HRESULT AcquireResources(DWORD, DWORD, LPDWORD) override { return DS_OK; }
    HRESULT GetObjectInPath(REFGUID, DWORD, REFGUID, LPVOID* out) override {
        if (out) *out = nullptr;
        return E_NOINTERFACE;
    }

    // Called with the mixer locked.
    void mix(float* out, int frames, int rate) {
        if (!playing_ || primary_) return;
        const WAVEFORMATEX& f = format_;
        const size_t total = bytes() / f.nBlockAlign;
        if (total == 0) return;
        // Buffer frames to advance per output frame: 22050 Hz into a 44100 Hz output gives 0.5, so
        // each source frame covers two output frames.
        const double step = static_cast<double>(frequency_ ? frequency_ : f.nSamplesPerSec) / rate;
        const float gain = gainfromvolume((flags_ & DSBCAPS_CTRLVOLUME) ? volume_ : 0);
        float left = gain, right = gain;
        // Pan only attenuates the opposite side and never boosts. A pan of 1000 multiplies left by
        // gainfromvolume(-1000), about 0.32, and leaves right at the full gain.
        if (flags_ & DSBCAPS_CTRLPAN) {
            if (pan_ > 0)
                left *= gainfromvolume(-pan_);
            else if (pan_ < 0)
                right *= gainfromvolume(pan_);
        }
        const uint8_t* d = data_->data();
        const bool stereo = f.nChannels == 2;
        const bool sixteen = f.wBitsPerSample == 16;
        // Converts one sample to about -1 to 1. 16 bit data is signed and little endian; 8 bit
        // data is unsigned with silence at 128, hence the subtraction.
        auto sample = [&](size_t frame, int channel) -> float {
            size_t at = frame * f.nBlockAlign + static_cast<size_t>(channel) * (sixteen ? 2 : 1);
            if (sixteen) return static_cast<float>(static_cast<int16_t>(d[at] | (d[at + 1] << 8))) / 32768.0f;
            return (static_cast<float>(d[at]) - 128.0f) / 128.0f;
        };
        for (int i = 0; i < frames; ++i) {
            // pos_ is below total on every pass, because the end of the loop wraps or rewinds it,
            // so i0 is always a valid frame.
            size_t i0 = static_cast<size_t>(pos_);
            double frac = pos_ - static_cast<double>(i0);
            size_t i1 = i0 + 1;
            bool hasnext = true;
            // The last frame has no successor: a looping buffer interpolates towards its first
            // frame, which keeps the seam smooth, while a one-shot buffer interpolates towards
            // silence.
            if (i1 >= total) {
                if (looping_)
                    i1 = 0;
                else
                    hasnext = false;
            }
            for (int c = 0; c < 2; ++c) {
                // Mono buffers feed their only channel to both sides.
                int ch = stereo ? c : 0;
                float a = sample(i0, ch);
                float b = hasnext ? sample(i1, ch) : 0.0f;
                // On a whole frame the sample passes through unchanged. Otherwise, halfway between
                // 0.2 and 0.4, the result is 0.3.
                float v = frac == 0.0 ? a : static_cast<float>(a + (b - a) * frac);
                // Adds to what other buffers have already put there; mixall clears the output
                // first and clamps the sum last.
                out[2 * i + c] += v * (c == 0 ? left : right);
            }
            pos_ += step;
            if (pos_ >= static_cast<double>(total)) {
                if (looping_) {
                    // fmod rather than one subtraction, because a high frequency can step over a
                    // very short buffer more than once: position 11.5 in 4 frames becomes 3.5. The
                    // fraction is kept, so the pitch does not drift at the loop.
                    pos_ = std::fmod(pos_, static_cast<double>(total));
                } else {
                    // A buffer played once stops and rewinds, so that the next Play starts it again.
                    pos_ = 0;
                    playing_ = false;
                    break;
                }
            }
        }
    }

    bool primary() const { return primary_; }
    DWORD flags() const { return flags_; }
    const WAVEFORMATEX& format() const { return format_; }
    std::shared_ptr<std::vector<uint8_t>> data() const { return data_; }
    void copysettings(const SoundBuffer& from) {
        volume_ = from.volume_;
        pan_ = from.pan_;
        frequency_ = from.frequency_;
    }

  private:
    DWORD bytes() const { return static_cast<DWORD>(data_ ? data_->size() : 0); }

    // Starts at one, the reference handed to whoever created the object.
    std::atomic<ULONG> refs_{1};
    // Counted: the constructor takes a reference and the destructor returns it, so a device
    // outlives its buffers.
    SoundDevice* device_;
    bool primary_;
    DWORD flags_;
    WAVEFORMATEX format_;
    // Null for a primary buffer. Shared between duplicates, so the samples stay until the last
    // buffer using them is gone.
    std::shared_ptr<std::vector<uint8_t>> data_;
    bool playing_ = false;
    bool looping_ = false;
    double pos_ = 0;  // in frames of the buffer
    LONG volume_ = 0;
    LONG pan_ = 0;
    DWORD frequency_ = 0;
};

// Creates buffers and lists them for mixing. Buffers hold references to the device, never the
// reverse, which would form a cycle that keeps both alive.
class SoundDevice final : public IDirectSound8 {
  public:
    SoundDevice() = default;

    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        if (riid == kIUnknown || riid == IID_IDirectSound || riid == IID_IDirectSound8) {
            AddRef();
            *object = static_cast<IDirectSound8*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override;

    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, LPUNKNOWN outer) override {
        if (outer) return DSERR_NOAGGREGATION;
        if (!buffer || !desc ||
            (desc->dwSize != DSBUFFERDESC_MINSIZE && desc->dwSize != sizeof(DSBUFFERDESC)))
            return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        // A device has one primary buffer at a time. Asking again while it exists returns the same
        // object with another reference; its size and format cannot be given here, only through
        // SetFormat.
        if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
            if (desc->dwBufferBytes != 0 || desc->lpwfxFormat) return DSERR_INVALIDPARAM;
            if (primary_) {
                primary_->AddRef();
            } else {
                primary_ = new SoundBuffer(this, true, desc->dwFlags, primaryformat_, nullptr);
            }
            *buffer = primary_;
            return DS_OK;
        }
        if (!desc->lpwfxFormat || desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX)
            return DSERR_INVALIDPARAM;
        if (!validformat(desc->lpwfxFormat)) return DSERR_BADFORMAT;
        WAVEFORMATEX f = *desc->lpwfxFormat;
        // Recomputed because validformat does not check the caller's value, and the write cursor
        // is derived from it.
        f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
        f.cbSize = 0;
        // Cuts off a partial last frame, so 1001 bytes at 4 per frame become 1000 and mix never
        // reads past the end.
        DWORD size = desc->dwBufferBytes / f.nBlockAlign * f.nBlockAlign;
        if (size == 0) return DSERR_INVALIDPARAM;
        std::shared_ptr<std::vector<uint8_t>> data;
        try {
            // Fills the buffer with silence, which is 0x80 in unsigned 8 bit data and 0 in 16 bit
            // data.
            data = std::make_shared<std::vector<uint8_t>>(size, f.wBitsPerSample == 8 ? 0x80 : 0);
        } catch (const std::bad_alloc&) {
            return DSERR_OUTOFMEMORY;
        }
        *buffer = new SoundBuffer(this, false, desc->dwFlags, f, data);
        return DS_OK;
    }
    HRESULT GetCaps(LPDSCAPS caps) override {
        if (!caps || caps->dwSize < sizeof(DSCAPS)) return DSERR_INVALIDPARAM;
        DWORD size = caps->dwSize;
        std::memset(caps, 0, sizeof(DSCAPS));
        caps->dwSize = size;
        caps->dwFlags = 0x0F0F;  // primary and secondary: mono, stereo, 8 and 16 bits
        caps->dwMinSecondarySampleRate = DSBFREQUENCY_MIN;
        caps->dwMaxSecondarySampleRate = DSBFREQUENCY_MAX;
        caps->dwPrimaryBuffers = 1;
        return DS_OK;
    }
    HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate) override {
        if (!original || !duplicate) return DSERR_INVALIDPARAM;
        *duplicate = nullptr;
        // The cast rejects buffers of any other implementation, whose fields could not be read.
        // The duplicate shares the sample memory, so writes through either are heard in both, but
        // it starts stopped at position zero.
        auto* from = dynamic_cast<SoundBuffer*>(original);
        if (!from || from->primary()) return DSERR_INVALIDCALL;
        auto* copy = new SoundBuffer(this, false, from->flags(), from->format(), from->data());
        copy->copysettings(*from);
        *duplicate = copy;
        return DS_OK;
    }
    HRESULT SetCooperativeLevel(HWND, DWORD level) override {
        if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
        level_ = level;
        return DS_OK;
    }
    HRESULT Compact() override { return level_ >= DSSCL_PRIORITY ? DS_OK : DSERR_PRIOLEVELNEEDED; }
    HRESULT GetSpeakerConfig(LPDWORD config) override {
        if (!config) return DSERR_INVALIDPARAM;
        *config = speakers_;
        return DS_OK;
    }
    HRESULT SetSpeakerConfig(DWORD config) override {
        speakers_ = config;
        return DS_OK;
    }
    HRESULT Initialize(LPCGUID) override { return DSERR_ALREADYINITIALIZED; }
    HRESULT VerifyCertification(LPDWORD certified) override {
        if (!certified) return DSERR_INVALIDPARAM;
        *certified = 0;  // DS_UNCERTIFIED
        return DS_OK;
    }

    // Needs at least DSSCL_PRIORITY. level_ starts at 0, so this fails until SetCooperativeLevel
    // has been called.
    HRESULT setprimaryformat(LPCWAVEFORMATEX format) {
        if (level_ < DSSCL_PRIORITY) return DSERR_PRIOLEVELNEEDED;
        if (!validformat(format)) return DSERR_BADFORMAT;
        // Buffers are resampled to the shared output whatever the primary format says; the
        // format is kept for GetFormat.
        primaryformat_ = *format;
        primaryformat_.cbSize = 0;
        return DS_OK;
    }
    const WAVEFORMATEX& primaryformat() const { return primaryformat_; }

    // From here on the audio thread may call mix on the buffer, so the SoundBuffer constructor
    // calls this last, with its fields set.
    void attach(SoundBuffer* b) {
        std::lock_guard<std::mutex> g(mixer().lock);
        buffers_.push_back(b);
    }
    // Waits for a running mix to finish; once it returns, the audio thread can no longer reach the
    // buffer. Clearing primary_ lets the next request create a new primary buffer.
    void detach(SoundBuffer* b) {
        std::lock_guard<std::mutex> g(mixer().lock);
        buffers_.erase(std::remove(buffers_.begin(), buffers_.end(), b), buffers_.end());
        if (b == primary_) primary_ = nullptr;
    }
    // Takes no lock, since mixall already holds it.
    void mix(float* out, int frames, int rate) {
        for (SoundBuffer* b : buffers_) b->mix(out, frames, rate);
    }

  private:
    std::atomic<ULONG> refs_{1};
    DWORD level_ = 0;
    DWORD speakers_ = 0x00000002;  // stereo
    WAVEFORMATEX primaryformat_{WAVE_FORMAT_PCM, 2, 22050, 22050 * 2, 2, 8, 0};
    SoundBuffer* primary_ = nullptr;
    std::vector<SoundBuffer*> buffers_;
};

SoundBuffer::SoundBuffer(SoundDevice* device, bool primary, DWORD flags, const WAVEFORMATEX& format,
                         std::shared_ptr<std::vector<uint8_t>> data)
    : device_(device), primary_(primary), flags_(flags), format_(format), data_(std::move(data)) {
    device_->AddRef();
    device_->attach(this);
}

SoundBuffer::~SoundBuffer() {
    // Detach must come first: the Release after it may drop the last reference and delete the
    // device.
    device_->detach(this);
    device_->Release();
}

ULONG SoundBuffer::Release() {
    ULONG n = --refs_;
    if (n == 0) delete this;
    return n;
}

HRESULT SoundBuffer::SetFormat(LPCWAVEFORMATEX format) {
    if (!primary_) return DSERR_INVALIDCALL;
    HRESULT hr = device_->setprimaryformat(format);
    if (SUCCEEDED(hr)) format_ = device_->primaryformat();
    return hr;
}

// Opens the shared output on first use and reuses it afterwards. In manual mode SDL is not touched
// and only the rate is set.
bool openoutput() {
    Mixer& m = mixer();
    if (m.manual) {
        m.rate = m.manualrate;
        return true;
    }
    if (m.output) return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = audiocallback;
    // Only the frequency may differ from the request; SDL converts the rest, so the callback can
    // count on stereo floats. The rate actually obtained is stored below for mix to resample to.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) return false;
    {
        std::lock_guard<std::mutex> g(m.lock);
        m.rate = have.freq;
        m.output = id;
    }
    // SDL opens devices paused. Starting only after rate is stored keeps the first callback from
    // mixing at an old rate.
    SDL_PauseAudioDevice(id, 0);
    return true;
}

// The device leaves the mixer's list before it is deleted, so the callback cannot meet a dead
// pointer. The last device to go also closes the shared output, and a later DirectSoundCreate8
// opens it anew.
ULONG SoundDevice::Release() {
    ULONG n = --refs_;
    if (n != 0) return n;
    Mixer& m = mixer();
    SDL_AudioDeviceID close = 0;
    {
        std::lock_guard<std::mutex> g(m.lock);
        m.devices.erase(std::remove(m.devices.begin(), m.devices.end(), this), m.devices.end());
        if (m.devices.empty()) {
            close = m.output;
            m.output = 0;
        }
    }
    delete this;
    // Outside the lock: closing waits for the callback, which takes it.
    if (close) SDL_CloseAudioDevice(close);
    return 0;
}

void mixall(float* out, int frames) {
    // Buffers add to the output, so it must start at zero. A negative frame count is treated as
    // zero, as it would turn into a huge size.
    std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(std::max(frames, 0)));
    Mixer& m = mixer();
    std::lock_guard<std::mutex> g(m.lock);
    for (SoundDevice* d : m.devices) d->mix(out, frames, m.rate);
    // Several loud buffers can add up beyond full scale: 0.8 + 0.7 is cut to 1.0.
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace

HRESULT DirectSoundCreate8(LPCGUID device, LPDIRECTSOUND8* out, LPUNKNOWN outer) {
    if (!out) return DSERR_INVALIDPARAM;
    *out = nullptr;
    if (outer) return DSERR_NOAGGREGATION;
    // Only the default output is offered: a null or all-zero GUID selects it and any other is
    // refused.
    if (device) {
        const GUID zero{};
        if (!(*device == zero)) return DSERR_NODRIVER;
    }
    // Opened before the object is created, so a failure leaves nothing to undo and out stays null.
    if (!openoutput()) return DSERR_NODRIVER;
    auto* d = new SoundDevice;
    {
        std::lock_guard<std::mutex> g(mixer().lock);
        mixer().devices.push_back(d);
    }
    *out = d;
    return DS_OK;
}

// Openoutput reads the flag when a device is created, so set it before the first
// DirectSoundCreate8 to keep SDL from opening an output. A rate of zero or less becomes 44100.
void dsoundsetmanualmixing(bool manual, int rate) {
    Mixer& m = mixer();
    m.manual = manual;
    m.manualrate = rate > 0 ? rate : 44100;
    if (manual) m.rate = m.manualrate;
}

// Takes the same path as the audio callback and advances the play cursors likewise; out must have
// room for 2 * frames floats.
void dsoundmix(float* out, int frames) { mixall(out, frames); }

int dsoundoutputrate() { return mixer().rate; }
