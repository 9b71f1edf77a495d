#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// A content file that cannot be used: names the file, the object path, the component and the field.
class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, std::string objectPath, std::string component, std::string field,
                 std::string problem);

    std::string file;
    std::string objectPath;
    std::string component;
    std::string field;
    std::string problem;
};

} // namespace engine
