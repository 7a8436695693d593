// What an animation listener is told: a task of a manager finished by
// itself (a stop by the caller posts nothing).
#pragma once

namespace zolib2 {

class AnimationManager;

struct AnimationEvent {
    static constexpr int TaskFinished = 0;

    AnimationManager* source = nullptr;
    int id = TaskFinished;
    int taskId = 0;
    // The task's count after this finish.
    int finishCount = 0;
};

} // namespace zolib2
