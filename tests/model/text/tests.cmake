# The committed Unicode class table must be what the generator writes.
add_test(NAME CharClasses.TableMatchesGenerator
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/gen_char_classes.py --check)
