// Memory that runs out on demand, for the code that must survive it: while a
// RefusedAllocations lives, every operator new in the process (the program's code, a module
// it loads, the libraries) throws std::bad_alloc. The replacement operator new is
// refusing_new.cpp's; a test executable that links it gets it everywhere.
#ifndef OFFSET_SURVEY_TESTS_SUPPORT_REFUSING_NEW_H
#define OFFSET_SURVEY_TESTS_SUPPORT_REFUSING_NEW_H

namespace offset_survey::testing {

class RefusedAllocations {
 public:
  RefusedAllocations();
  ~RefusedAllocations();
  RefusedAllocations(const RefusedAllocations&) = delete;
  RefusedAllocations& operator=(const RefusedAllocations&) = delete;
};

}  // namespace offset_survey::testing

#endif  // OFFSET_SURVEY_TESTS_SUPPORT_REFUSING_NEW_H
