// placeholder until the form library lands
namespace formlib { int placeholder = 0; }
