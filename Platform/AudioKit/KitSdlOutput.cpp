#include "Platform/AudioKit/KitInternal.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

// SDL 1.2's audio device, opened by the kit alone: 16-bit interleaved at the software rate. SDL's
// audio thread pulls the kit's blocks and converts them.
namespace audiokit
{
namespace
{
class SdlOutput : public Output
{
public:
    explicit SdlOutput(SystemImpl* system)
        : m_System(system)
    {
    }
    ~SdlOutput() override { Stop(); }

    FMOD_RESULT Start() override
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0)
            return FMOD_ERR_OUTPUT_INIT;
        SDL_AudioSpec desired = {};
        desired.freq = m_System->m_Rate;
        desired.format = AUDIO_S16SYS;
        desired.channels = static_cast<Uint8>(m_System->OutputChannels());
        desired.samples = static_cast<Uint16>(m_System->m_BufferLength);
        desired.callback = &SdlOutput::Fill;
        desired.userdata = this;
        if (SDL_OpenAudio(&desired, nullptr) < 0)
        {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return FMOD_ERR_OUTPUT_INIT;
        }
        m_Open = true;
        SDL_PauseAudio(0);
        return FMOD_OK;
    }

    void Stop() override
    {
        if (!m_Open)
            return;
        m_Open = false;
        SDL_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    FMOD_RESULT MixBlocks(int) override { return FMOD_ERR_UNSUPPORTED; }

private:
    static void Fill(void* user, Uint8* stream, int length)
    {
        SdlOutput* output = static_cast<SdlOutput*>(user);
        Sint16* samples = reinterpret_cast<Sint16*>(stream);
        size_t wanted = static_cast<size_t>(length) / sizeof(Sint16);
        size_t written = 0;
        while (written < wanted)
        {
            if (output->m_Read == output->m_Block.size())
            {
                std::lock_guard<std::recursive_mutex> lock(output->m_System->m_Lock);
                output->m_Block.resize(static_cast<size_t>(output->m_System->m_BufferLength)
                    * static_cast<size_t>(output->m_System->OutputChannels()));
                output->m_System->MixBlock(output->m_Block.data());
                output->m_Read = 0;
            }
            size_t count = std::min(wanted - written, output->m_Block.size() - output->m_Read);
            for (size_t i = 0; i < count; ++i)
            {
                float value = std::max(-1.0f, std::min(1.0f, output->m_Block[output->m_Read + i]));
                samples[written + i] = static_cast<Sint16>(std::lrint(value * 32767.0f));
            }
            written += count;
            output->m_Read += count;
        }
    }

    SystemImpl* m_System;
    bool m_Open = false;
    std::vector<float> m_Block;
    size_t m_Read = 0;
};
} // namespace

std::unique_ptr<Output> CreateSdlOutput(SystemImpl* system)
{
    return std::unique_ptr<Output>(new SdlOutput(system));
}
} // namespace audiokit
