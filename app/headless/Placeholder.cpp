// replaced by the headless runner
