// The solver's one clock: wall seconds for its time limits and the seed table's run, and the
// processor seconds of a thread for the seed table's figures.
#pragma once

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds from some fixed start; never goes back.
    virtual double Seconds() const = 0;
};

// The machine's steady clock: what every solve reads unless a test gives its own.
const Clock& SteadyClock();

// The processor seconds the calling thread has used so far.
double ThreadSeconds();
