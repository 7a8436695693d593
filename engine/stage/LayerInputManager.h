// The script's own interactive screens: layers registered for the mouse
// (enter, exit, press, release) and keys registered for press and release,
// each with a script subroutine. While the script waits, the first event
// that has a subroutine calls it; the subroutine ends by returning to the
// wait or by leaving it. Events that come while a subroutine runs are
// queued for the next wait. UI thread only.
#pragma once

#include "baselib/loop/KeyListener.h"
#include "baselib/loop/MouseListener.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace zolib2 {
class InputableComponent;
} // namespace zolib2

namespace qor {

class CodeReader;
class Decoder;
class LayerManager;
class VariableManager;

class LayerInputManager : public zolib2::MouseListener, public zolib2::KeyListener {
public:
    enum State : int { Idle = 0, Waiting = 1, HandlerRunning = 2, Paused = 3 };
    static constexpr int NoTarget = -1;

    // Targets are code positions of subroutines, NoTarget for none.
    struct LayerRegistration {
        int layerId = 0;
        int enterTarget = NoTarget;
        int exitTarget = NoTarget;
        int pressTarget = NoTarget;
        int releaseTarget = NoTarget;
    };
    struct KeyRegistration {
        int code = 0;
        int pressTarget = NoTarget;
        int releaseTarget = NoTarget;
    };

    // `stageArea` is the plane whose key events count. The layer manager
    // and the plane must outlive the manager.
    LayerInputManager(LayerManager* layers, zolib2::InputableComponent* stageArea,
                      VariableManager* variables);
    ~LayerInputManager() override;
    LayerInputManager(const LayerInputManager&) = delete;
    LayerInputManager& operator=(const LayerInputManager&) = delete;

    // An earlier registration of the same layer or key goes first.
    void registerLayer(const LayerRegistration& registration);
    void registerKey(const KeyRegistration& registration);
    void unregisterLayer(int layerId);
    void unregisterKey(int code);
    void unregisterAll();

    // The wait command: starts listening and keeps the command open until
    // an event calls its subroutine. `resultVariable` receives the layer id
    // or key code that fired. Issued while a subroutine runs, it finishes
    // at once: no event could ever end it.
    void waitForInput(std::optional<int> resultVariable, CodeReader* reader, Decoder* decoder);
    // The end of a subroutine: back behind the wait, then either waiting
    // again (the queued events first) or, with `stop`, done with input.
    void endHandler(bool stop, CodeReader* reader, Decoder* decoder);

    void pause();
    void resume();
    // Leaves any wait and forgets every registration; an open wait command
    // is finished.
    void abort();
    bool reset();

    void mouseEntered(const zolib2::MouseEvent& event) override;
    void mouseExited(const zolib2::MouseEvent& event) override;
    void mousePressed(const zolib2::MouseEvent& event) override;
    void mouseReleased(const zolib2::MouseEvent& event) override;
    void keyPressed(const zolib2::KeyEvent& event) override;
    void keyReleased(const zolib2::KeyEvent& event) override;

    State getState() const { return state_; }
    const std::vector<LayerRegistration>& getLayerRegistrations() const { return layerRegistrations_; }
    const std::vector<KeyRegistration>& getKeyRegistrations() const { return keyRegistrations_; }
    std::size_t getQueuedEventCount() const { return kinds_.size(); }

private:
    enum EventKind : int { Mouse = 0, Key = 1 };
    // The layer is found when the event arrives and kept by id: a queued
    // event may outlive its layer's component.
    struct MouseRecord {
        std::optional<int> layerId;
        std::int32_t kind = 0;
    };
    struct KeyRecord {
        std::int32_t kind = 0;
        std::int32_t code = 0;
    };

    void queueMouseEvent(const zolib2::MouseEvent& event);
    void queueKeyEvent(const zolib2::KeyEvent& event);
    void processQueues();
    int targetOf(const MouseRecord& record) const;
    int targetOf(const KeyRecord& record) const;
    void startListening();
    void endListening();
    void forgetRegistrations();
    void finishWaitingCommand();

    LayerManager* layers_;
    zolib2::InputableComponent* stageArea_;
    VariableManager* variables_;
    State state_ = Idle;
    std::deque<int> kinds_;
    std::vector<LayerRegistration> layerRegistrations_;
    std::deque<MouseRecord> mouseEvents_;
    std::vector<KeyRegistration> keyRegistrations_;
    std::deque<KeyRecord> keyEvents_;
    std::optional<int> resultVariable_;
    CodeReader* reader_ = nullptr;
    // Set only while a wait command is open.
    Decoder* decoder_ = nullptr;
    // The layers given this manager as mouse listener, so that all of them
    // let it go, also those unregistered meanwhile.
    std::vector<int> listenedLayers_;
};

} // namespace qor
