// The plug-in's cooldown as its clock readings show it, for the programs that follow it from the
// outside (the narrator, the soak's checker): the in-game minutes from the reading that ends a
// spawn, counted forward only, a reading behind the last being past midnight.
#pragma once

class CooldownCount {
public:
    static constexpr int kMinutesPerDay = 24 * 60;

    // The spawn's reading, a minute of the day: the count starts from it.
    void start(int minuteOfDay)
    {
        counting_ = true;
        counted_ = 0;
        lastReading_ = minuteOfDay;
    }
    // A later reading; true on the one that brings the count to `cooldownMinutes`, which stops it.
    bool read(int minuteOfDay, int cooldownMinutes)
    {
        if (!counting_)
            return false;
        counted_ += (minuteOfDay - lastReading_ + kMinutesPerDay) % kMinutesPerDay;
        lastReading_ = minuteOfDay;
        if (counted_ < cooldownMinutes)
            return false;
        counting_ = false;
        return true;
    }
    bool counting() const { return counting_; }
    int counted() const { return counted_; }

private:
    bool counting_ = false;
    int counted_ = 0;
    int lastReading_ = 0;
};
