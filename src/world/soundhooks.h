#pragma once
// What the world asks of the sound effects: an effect played by its id. The shell implements
// it over its audio and wires it at start-up; the Null implementation plays nothing.

class SoundHooks {
  public:
    virtual ~SoundHooks() = default;
    // Effect id 1..22; with restart a playing instance starts again from the beginning.
    virtual void playsound(int id, bool restart) = 0;
};

class NullSoundHooks : public SoundHooks {
  public:
    void playsound(int, bool) override {}
};

// The wired sounds, or a Null one when none is wired.
SoundHooks& soundhooks();
void setsoundhooks(SoundHooks* hooks);
