#pragma once
// How far the computer's sound runs ahead of the input's clock, turned into the resampler's ratio:
// a smoothed error (where the computer's sound is against where it should be) steering a
// proportional and integral control, whose integral is the drift estimate. Pure arithmetic.

struct MixClockParams {
    double rate = 48000;       // frames a second of both streams (nominally)
    double smoothing = 1.0;    // seconds: the error's jitter (fragments arrive in bursts) averaged out
    double kp = 0.3;           // per second: the error taken back in about 1/kp
    double ki = 0.0225;        // per second squared: with kp, a critically damped loop at 0.15 rad/s
    double maxCorrection = 0.005;  // five parts in a thousand: more than any two sound cards drift
};

class MixClock {
public:
    explicit MixClock(const MixClockParams& params = {}) : m_p(params) {}

    // errorFrames: the computer's sound this far ahead of its place (negative: behind), seconds
    // since the last update; returns the resampler's ratio (output over input).
    double Update(double errorFrames, double seconds);
    double Ratio() const { return 1.0 / (1.0 + m_correction); }
    // The estimated drift of the computer's clock against the input's (0.0001 = 100 ppm fast).
    double Drift() const { return m_integral; }
    // A jump that is not drift (a source came back): the error's average starts again, the
    // drift estimate stays.
    void Restart() { m_haveError = false; m_error = 0; }

private:
    MixClockParams m_p;
    bool m_haveError = false;
    double m_error = 0;      // seconds, smoothed
    double m_integral = 0;   // the drift estimate
    double m_correction = 0;
};
