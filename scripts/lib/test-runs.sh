# shellcheck shell=bash
# Shared by test.sh and sanitize.sh (sourced; run in the build folder, after
# run_tests is defined: ctest with the options given).
#
# Tests that start a window manager or a desktop of their own (ctest label
# "desktop") depend on timing under load: they run apart, first, and each one
# that fails is run once more and named, unless failure_stands says the
# failure must stand. Every other test runs once. Nonzero when a test failed
# for good.
run_desktop_tests_first() { # the line that names the tests run again
  local failed=0
  rm -f Testing/Temporary/LastTestsFailed.log
  if ! run_tests -L '^desktop$'; then
    if failure_stands; then
      failed=1
    else
      echo "$1"
      sed 's/^[0-9]*:/  /' Testing/Temporary/LastTestsFailed.log
      run_tests --rerun-failed || failed=1
    fi
  fi
  run_tests -LE '^desktop$' || failed=1
  return $failed
}

# Whether a desktop test's failure is not to be retried; the caller may
# define its own after sourcing this.
failure_stands() { false; }
