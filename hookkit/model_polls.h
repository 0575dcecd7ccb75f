// How a host loads the model the plug-in requests: isModelLoaded answers "not yet" a number of
// polls after each request, then "loaded". One counter serves every model, as the plug-in
// waits for one model at a time. Before any request every model counts as loaded.
#pragma once

namespace hookkit {

class ModelPolls {
public:
    // The model requested now loads after `polls` polls answered "not yet"; never for polls < 0,
    // until loadNow().
    void request(int polls) { left_ = polls; }
    // The model loads at the next poll.
    void loadNow() { left_ = 0; }
    // One isModelLoaded: true when the model has loaded.
    bool poll()
    {
        if (left_ == 0)
            return true;
        if (left_ > 0)
            --left_;
        return false;
    }

private:
    int left_ = 0;
};

}  // namespace hookkit
