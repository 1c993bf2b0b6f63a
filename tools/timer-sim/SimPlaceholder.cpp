// The simulated race timer lives in this folder.
