/*
 * Walks the parameter list of one script command, tries to get each listed picture, and turns the
 * counts into variable values and a jump. Variable numbers and targets are only collected during
 * the walk; the results are applied after id -1, so the parameters may come in any order.
 */
#include "engine/script/ImageResourceCmdExecutor.h"

#include "engine/script/ResourceLoader.h"
#include "engine/script/VariableManager.h"

namespace qor {

const ImageResourceCmdExecutor::Command ImageResourceCmdExecutor::commandTable[] = {
    {248, false, &ImageResourceCmdExecutor::checkImagesCommand},
    {0, false, nullptr},
};

ImageResourceCmdExecutor::ImageResourceCmdExecutor(XekReader* scenario, VariableManager* variables)
    : scenario_(scenario), variables_(variables)
{
}

void ImageResourceCmdExecutor::checkImagesCommand()
{
    int loaded = 0, failed = 0;
    int loadedVariable = 0, failedVariable = 0, successTarget = 0, failureTarget = 0;
    // A given value may itself be 0, so flags record whether the parameter was there.
    bool hasLoadedVariable = false, hasFailedVariable = false, hasSuccessTarget = false,
         hasFailureTarget = false;
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        switch (id) {
        case 0:
            // Fetched and let go at once: a check, not a preload.
            if (getImageResource(scenario_, reader_->readInt()))
                ++loaded;
            else
                ++failed;
            break;
        case 1:
            loadedVariable = reader_->readInt();
            hasLoadedVariable = true;
            break;
        case 2:
            failedVariable = reader_->readInt();
            hasFailedVariable = true;
            break;
        case 3:
            successTarget = reader_->readInt();
            hasSuccessTarget = true;
            break;
        case 4:
            failureTarget = reader_->readInt();
            hasFailureTarget = true;
            break;
        default:
            reader_->skipParamValue();
            break;
        }
    }
    if (hasLoadedVariable)
        variables_->setInt(loadedVariable, loaded);
    if (hasFailedVariable)
        variables_->setInt(failedVariable, failed);
    // With no picture listed, failed stays 0 and the success target is taken; three pictures of
    // which one fails give loaded 2 and failed 1, hence the failure target. Without the matching
    // target no jump is made.
    if (failed == 0 && hasSuccessTarget)
        reader_->jump(static_cast<std::uint32_t>(successTarget));
    else if (failed > 0 && hasFailureTarget)
        reader_->jump(static_cast<std::uint32_t>(failureTarget));
    finishCommand(true);
}

} // namespace qor
