#include "start_up.hpp"

#include "cp1250.hpp"
#include "message_boxes.hpp"
#include "safe_file.hpp"

bool SetUpProgramPaths(const std::string& programDir, const TEnvironment& env, TMessageBoxes& messages) {
    TProgramPaths paths;
    try {
        paths = ChooseProgramPaths(programDir, env);
    } catch (const EProgramPathsError& error) {
        messages.Error(ErrorText(error));
        return false;
    }
    MakeUserFolders(paths);
    SetProgramPaths(paths);
    try {
        AdoptTimetableBeside(programDir, paths);
    } catch (const EFileError& error) {
        messages.Error(ErrorText(error)); // then the start goes on without it
    }
    return true;
}
